#include "writer/printer.h"

#include <vector>

#include "driver/settings.h"
#include "model/node.h"
#include "scramble/annotations.h"
#include "scramble/symbol_table.h"

namespace scrambler {

namespace {

bool needs_escape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\' || c == '\''; }

void append_escaped(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  size_t plain_from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    out.append(text, plain_from, i - plain_from);
    plain_from = i + 1;
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 0xF];
        out += '\\';
    }
  }
  out.append(text, plain_from);
}

// A node being written whose children are still to come. Frames stay small,
// as a deep term has one per level.
struct frame {
  const node* n;
  size_t next_child;
  size_t skipped;    // position of a :named attribute lifted out, or 0
  int names;         // index of this node's annotation_names, or -1
  bool comma_first;  // the node wrote a symbol, so its first child needs a comma
};

// What an annotation setting changes in the writing of one node.
struct annotation_names {
  const node* renamed;   // the :named value written under another name, if any
  std::string new_name;  // that name
  std::string lifted;    // the name written at the top of an assertion
};

class term_writer {
 public:
  term_writer(std::string& out, bool keep) : out_(out), keep_(keep) {}

  // False once a symbol shaped like a generated name was written that the
  // permutation does not cover yet.
  bool settled() const { return settled_; }

  void write(const node* root) {
    open(root);
    while (!frames_.empty()) {
      frame& top = frames_.back();
      if (top.next_child == top.n->children.size()) {
        close(top);
        frames_.pop_back();
        continue;
      }
      size_t k = top.next_child++;
      if (k != 0 && k == top.skipped) continue;
      if (k != 0 || top.comma_first) out_ += ',';
      open(top.n->children[k]);
    }
  }

 private:
  void open(const node* n) {
    // The value of a :named attribute that its annotation renames.
    const std::string* symbol = &n->symbol;
    if (frames_.size() >= 2) {
      int names = frames_[frames_.size() - 2].names;
      if (names >= 0 && names_[names].renamed == n) symbol = &names_[names].new_name;
    }
    // Most nodes are leaves, which no annotation setting touches.
    if (n->children.empty()) {
      if (n->needs_parens) out_ += '[';
      if (!symbol->empty()) symbol_out(*symbol);
      if (n->needs_parens) out_ += ']';
      return;
    }

    if (!no_scramble && !keep_) {
      while (n->symbol == "!" && !n->children.empty()) n = n->children[0];
      symbol = &n->symbol;
    }

    std::string lifted;
    size_t skipped = 0;
    if (lift_named_annot && keep_) {
      if (n->symbol == "assert") {
        lifted = get_named_annot(n);
        if (!lifted.empty() && scramble_named_annot) lifted = replace_annot_name(lifted);
      } else if (size_t k = named_annot_position(n); k != 0) {
        if (n->children.size() == 2) {
          n = n->children[0];
          symbol = &n->symbol;
        } else {
          skipped = k;
        }
      }
    }

    if (n->needs_parens) out_ += '[';
    if (!symbol->empty()) symbol_out(*symbol);
    if (!lifted.empty()) out_ += ",['!'";

    const node* renamed = nullptr;
    std::string new_name;
    if (scramble_named_annot && keep_) {
      if (size_t k = named_annot_position(n, skipped); k != 0) {
        renamed = n->children[k]->children[0];
        new_name = replace_annot_name(renamed->symbol);
      }
    }

    int names = -1;
    if (renamed != nullptr || !lifted.empty()) {
      names = static_cast<int>(names_.size());
      names_.push_back({renamed, std::move(new_name), std::move(lifted)});
    }
    frames_.push_back({n, 0, skipped, names, !symbol->empty()});
  }

  void close(const frame& f) {
    if (f.names >= 0) {
      if (!names_.back().lifted.empty()) {
        out_ += ",':named',";
        symbol_out(names_.back().lifted);
        out_ += ']';
      }
      names_.pop_back();
    }
    if (f.n->needs_parens) out_ += ']';
  }

  void symbol_out(std::string_view text) { settled_ &= write_symbol(out_, text); }

  std::string& out_;
  bool keep_;
  bool settled_ = true;
  std::vector<frame> frames_;
  std::vector<annotation_names> names_;  // one for each frame whose names is set
};

}  // namespace

bool write_symbol(std::string& out, std::string_view text) {
  bool settled = true;
  // Only texts shaped like a generated name can be keys of permuted_names.
  if (text.size() > 1 && text[0] == 'x' && text[1] >= '1' && text[1] <= '9') {
    auto it = permuted_names.find(text);
    if (it != permuted_names.end()) {
      text = it->second;
    } else {
      settled = false;
    }
  }
  out += '\'';
  append_escaped(out, text);
  out += '\'';
  return settled;
}

void print_node(std::string& out, const node* n, bool keep_annotations) {
  term_writer(out, keep_annotations).write(n);
}

bool render_command(std::string& line, const node* n, bool keep_annotations) {
  if (n->symbol == "set-info" && (n->children.empty() || n->children[0]->symbol != ":status")) {
    return true;
  }
  term_writer writer(line, keep_annotations);
  writer.write(n);
  line += ".\n";
  return writer.settled();
}

bool write_line(std::FILE* out, std::string_view line) {
  if (line.empty()) return true;
  std::fwrite(line.data(), 1, line.size(), out);
  return std::fflush(out) == 0 && !std::ferror(out);
}

bool print_command(std::FILE* out, const node* n, bool keep_annotations) {
  static std::string line;
  line.clear();
  render_command(line, n, keep_annotations);
  return write_line(out, line);
}

}  // namespace scrambler
