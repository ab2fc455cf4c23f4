#include "writer/printer.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "scramble/annotations.h"

namespace scrambler {

namespace {

// Stands in a rendered line for a generated name whose image is not known
// yet: the byte, then the name's number in four bytes. Rendered text holds
// no other control byte but the line feed at its end, as atoms escape them.
constexpr char mark_byte = '\x01';
constexpr size_t mark_size = 5;
constexpr node_index no_node = ~node_index{0};

bool needs_escape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\' || c == '\''; }

void append_text(big_vector<char>& out, std::string_view text) { out.append(text.data(), text.size()); }

// 'x' followed by `n` in decimal, as an atom.
template <typename Sink>
void write_generated(Sink& out, uint32_t n) {
  char text[24] = "'x";
  char* end = std::to_chars(text + 2, text + sizeof text - 1, n).ptr;
  *end++ = '\'';
  out.write(text, static_cast<size_t>(end - text));
}

struct vector_sink {
  big_vector<char>& out;
  void write(const char* p, size_t n) { out.append(p, n); }
};

// Writes one tree. A node being written whose children are still to come
// has a frame; the frame of a node whose last child is being written is
// folded into the child's (it only owes closing brackets), so a chain of
// any depth through last children needs a few frames only.
class term_writer {
 public:
  term_writer(run_state& run, big_vector<char>& out, bool marks) : run_(run), out_(out), marks_(marks) {}

  bool marked() const { return marked_; }

  void write(node_index root) {
    open(root);
    while (!frames_.empty()) {
      frame& top = frames_.back();
      if (top.remaining == 0) {
        close(top);
        frames_.pop_back();
        continue;
      }
      node_index child = top.next++;
      uint32_t k = top.position++;
      top.remaining--;
      if (k != 0 && k == top.skipped) continue;
      if (k != 0 || top.comma) out_.push_back(',');
      if (top.remaining == 0 && top.names < 0) {
        carried_ = top.closes;
        frames_.pop_back();
      }
      open(child);
    }
  }

 private:
  struct frame {
    node_index next;    // the next child
    uint32_t remaining; // children still to write
    uint32_t position;  // the next child's position among its siblings
    uint32_t skipped;   // position of a lifted :named attribute, or 0
    int32_t names;      // index of this node's annotation_names, or -1
    uint64_t closes;    // brackets to close: its own and folded frames'
    bool comma;         // the node wrote a symbol, so its first child needs a comma
  };

  // What an annotation setting changes in the writing of one node.
  struct annotation_names {
    node_index renamed;  // the :named value written under another name, if any
    symbol_id new_name;  // that name
    symbol_id lifted;    // the name written at the top of an assertion, or none
  };

  void open(node_index index) {
    const settings& options = run_.options;
    const node* n = &run_.trees[index];
    bool renamed_here = !names_.empty() && names_.back().renamed == index;
    symbol_id symbol = renamed_here ? names_.back().new_name : n->symbol;

    uint32_t skipped = 0;
    symbol_id lifted = word::none;
    // Most nodes are leaves, which no annotation setting touches.
    if (n->children() != 0) {
      if (!options.no_scramble && !options.keep_annotations) {
        while (n->is(word::bang) && n->children() != 0) n = &run_.trees[n->first];
        symbol = n->symbol;
      }
      if (options.lift_named_annot && options.keep_annotations) {
        if (n->is(word::assert_)) {
          if (const node* value = get_named_annot(run_.trees, *n); value != nullptr) {
            lifted = annot_name(run_, *value);
            if (lifted != word::none && options.scramble_named_annot) lifted = replace_annot_name(run_, *value);
          }
        } else if (size_t k = named_annot_position(run_.trees, *n); k != 0) {
          if (n->children() == 2) {
            n = &run_.trees[n->first];
            symbol = n->symbol;
          } else {
            skipped = static_cast<uint32_t>(k);
          }
        }
      }
    }

    uint64_t closes = carried_ + n->parens;
    carried_ = 0;
    if (n->parens) out_.push_back('[');
    if (uint64_t text = n->short_text(); text != 0 && !renamed_here) {
      short_out(text);
    } else if (n->literal && !renamed_here) {
      append_atom(out_, run_.trees.literal_text(*n));
    } else if (symbol != word::none) {
      symbol_out(symbol);
    }
    if (n->children() == 0) {
      close_brackets(closes);
      return;
    }
    if (lifted != word::none) append_text(out_, ",['!'");

    node_index renamed = no_node;
    symbol_id new_name = word::none;
    if (options.scramble_named_annot && options.keep_annotations) {
      if (size_t k = named_annot_position(run_.trees, *n, skipped); k != 0) {
        renamed = run_.trees[n->first + k].first;
        new_name = replace_annot_name(run_, run_.trees[renamed]);
      }
    }
    int32_t names = -1;
    if (renamed != no_node || lifted != word::none) {
      names = static_cast<int32_t>(names_.size());
      names_.push_back({renamed, new_name, lifted});
    }
    frames_.push_back({n->first, n->children(), 0, skipped, names, closes, symbol != word::none});
  }

  void close(const frame& f) {
    if (f.names >= 0) {
      if (names_.back().lifted != word::none) {
        append_text(out_, ",':named',");
        symbol_out(names_.back().lifted);
        out_.push_back(']');
      }
      names_.pop_back();
    }
    close_brackets(f.closes);
  }

  void close_brackets(uint64_t n) {
    if (n == 1) {
      out_.push_back(']');
    } else if (n != 0) {
      std::memset(out_.extend(n), ']', n);
    }
  }

  // The atom of a short text a leaf carries: its bytes, then their number.
  void short_out(uint64_t text) {
    size_t n = text >> 56;
    out_.reserve(out_.size() + max_short_text + 2);  // room to copy whole words
    char* d = out_.extend(n + 2);
    d[0] = '\'';
    std::memcpy(d + 1, &text, max_short_text);
    d[n + 1] = '\'';
  }

  void symbol_out(symbol_id id) {
    const symbol_pool& pool = run_.pool;
    if (uint32_t generated = pool.generated_number(id); generated != 0) {
      if (generated <= run_.names.placed()) {
        vector_sink sink{out_};
        write_generated(sink, run_.names.image(generated));
        return;
      }
      if (marks_) {
        char* mark = out_.extend(mark_size);
        mark[0] = mark_byte;
        std::memcpy(mark + 1, &generated, 4);
        marked_ = true;
        return;
      }
    }
    std::string_view text = pool.text(id);
    if (pool.plain(id)) {
      char* d = out_.extend(text.size() + 2);
      d[0] = '\'';
      std::memcpy(d + 1, text.data(), text.size());
      d[text.size() + 1] = '\'';
    } else {
      append_atom(out_, text);
    }
  }

  run_state& run_;
  big_vector<char>& out_;
  bool marks_;
  bool marked_ = false;
  uint64_t carried_ = 0;  // closing brackets of folded frames, for the next node opened
  std::vector<frame> frames_;
  std::vector<annotation_names> names_;  // one for each frame whose names is set
};

}  // namespace

void append_atom(big_vector<char>& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('\'');
  size_t plain_from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    out.append(text.data() + plain_from, i - plain_from);
    plain_from = i + 1;
    switch (c) {
      case '\\': append_text(out, "\\\\"); break;
      case '\'': append_text(out, "\\'"); break;
      case '\n': append_text(out, "\\n"); break;
      case '\t': append_text(out, "\\t"); break;
      case '\r': append_text(out, "\\r"); break;
      default: {
        char escape[] = {'\\', 'x', hex[c >> 4], hex[c & 0xF], '\\'};
        out.append(escape, sizeof escape);
      }
    }
  }
  out.append(text.data() + plain_from, text.size() - plain_from);
  out.push_back('\'');
}

bool writes_nothing(const run_state& run, const node& n) {
  return n.is(word::set_info) && (n.children() == 0 || !run.trees[n.first].is(word::status_keyword));
}

bool render_command(run_state& run, big_vector<char>& out, node_index root, bool marks) {
  term_writer writer(run, out, marks);
  writer.write(root);
  append_text(out, ".\n");
  return writer.marked();
}

void write_marked_line(const run_state& run, output& out, std::string_view line) {
  while (!line.empty()) {
    const void* found = std::memchr(line.data(), mark_byte, line.size());
    if (found == nullptr) {
      out.write(line);
      return;
    }
    size_t before = static_cast<size_t>(static_cast<const char*>(found) - line.data());
    out.write(line.data(), before);
    uint32_t generated;
    std::memcpy(&generated, line.data() + before + 1, 4);
    write_generated(out, generated <= run.names.placed() ? run.names.image(generated) : generated);
    line.remove_prefix(before + mark_size);
  }
}

}  // namespace scrambler
