#include "writer/printer.h"

#include <charconv>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <vector>

#include "scramble/annotations.h"

namespace scrambler {

namespace {

// A stored line uses two bytes that written text never holds (atoms escape
// every control byte, and the line feed comes last only): one stands for
// the three bytes "','" that separate two atoms, the most frequent three
// bytes of a line, which keeps a large piece a good deal smaller while it
// waits for its check-sat; the other, followed by four bytes of a number
// (which may be any bytes), stands for a generated name whose image is not
// drawn yet.
constexpr char separator_byte = '\x01';
constexpr char mark_byte = '\x02';
constexpr size_t mark_size = 5;
// Bytes the lines keep readable after the last compact one (write_compact).
constexpr size_t compact_slack = 16;

bool needs_escape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\' || c == '\''; }

void append_text(big_vector<char>& out, std::string_view text) { out.append(text.data(), text.size()); }

// The text of the generated name with number `n` ("x" and the number,
// between bars if `quoted`) at `text`; returns its end.
char* generated_name(char* text, uint32_t n, bool quoted = false) {
  if (quoted) *text++ = '|';
  *text++ = 'x';
  text = std::to_chars(text, text + 12, n).ptr;
  if (quoted) *text++ = '|';
  return text;
}

// A mark's number with this bit is of a generated name written between bars.
constexpr uint32_t quoted_mark = uint32_t{1} << 31;
// A mark of this number writes nothing: the mark after it holds the number
// of the generated name that a disguise stands for, recorded as the name
// would be when written (see hidden_name_out).
constexpr uint32_t hidden_mark = quoted_mark;

// Appends `text` escaped as inside an atom.
void append_escaped(big_vector<char>& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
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
}

// What tells the two notations apart: a Prolog term is a list in brackets
// with atoms between apostrophes, escaped, separated by commas, and ends in
// a full stop; an SMT-LIB line has parentheses, blanks between the
// children and each leaf's text as it stands.
struct prolog_style {
  static constexpr bool quoted = true;
  static constexpr char open = '[';
  static constexpr char close = ']';
  static constexpr char separator = ',';
  static constexpr std::string_view lifted_open = ",['!'";
  static constexpr std::string_view named_key = ",':named'";
  static constexpr std::string_view line_end = ".\n";
};
struct smt2_style {
  static constexpr bool quoted = false;
  static constexpr char open = '(';
  static constexpr char close = ')';
  static constexpr char separator = ' ';
  static constexpr std::string_view lifted_open = " (!";
  static constexpr std::string_view named_key = " :named";
  static constexpr std::string_view line_end = "\n";
};

// Writes one tree. A node being written whose children are still to come
// has a frame; the frame of a node whose last child is being written is
// folded into the child's (it only owes closing brackets), so a chain of
// any depth through last children needs a few frames only.
template <typename style>
class term_writer {
 public:
  term_writer(run_state& run, big_vector<char>& out, bool compact, bool marks, std::vector<printer::frame>& frames,
              std::vector<printer::annotation_names>& names, std::vector<printer::renaming>& renamings)
      : run_(run),
        out_(out),
        frames_(frames),
        names_(names),
        renamings_(renamings),
        compact_(compact),
        marks_(marks),
        drop_(!run.options.no_scramble && !run.options.keep_annotations),
        lift_(run.options.lift_named_annot && run.options.keep_annotations),
        rename_(run.options.scramble_named_annot && run.options.keep_annotations) {}

  bool marked() const { return marked_; }

  void write(node_index root) {
    frames_.clear();
    names_.clear();
    renamings_.clear();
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
      bool comma = k != 0 || top.comma;
      const node& c = run_.trees[child];
      if (c.children() == 0 && names_.empty()) {
        leaf_out(c, comma);  // most nodes are leaves, which no annotation setting touches
        continue;
      }
      if (comma) out_.push_back(style::separator);
      if (top.remaining == 0 && top.names < 0) {
        carried_ = top.closes;
        frames_.pop_back();
      }
      open(child);
    }
  }

 private:
  using frame = printer::frame;
  using annotation_names = printer::annotation_names;

  // A leaf, after a separator if `comma`: its atom, or an empty list.
  void leaf_out(const node& n, bool comma) {
    if (uint64_t text = n.short_text(); text != 0) {
      short_out(text, comma);
    } else if (n.literal) {
      literal_out(n, comma);
    } else if (n.parens) {
      if (comma) out_.push_back(style::separator);
      out_.push_back(style::open);
      if (n.symbol != word::none) symbol_out(n.symbol, false);
      out_.push_back(style::close);
    } else {
      symbol_out(n.symbol, comma);
    }
  }

  void literal_out(const node& n, bool comma) {
    std::string_view text = run_.trees.literal_text(n);
    out_.set_end(open_atom(out_.room(2), comma));
    // Only a string literal can hold a byte that needs an escape.
    if (text[0] == '"') {
      any_text_out(text);
    } else {
      out_.append(text.data(), text.size());
    }
    if (style::quoted) out_.push_back('\'');
  }

  // A text that may hold any byte, inside its atom.
  void any_text_out(std::string_view text) {
    if (style::quoted) {
      append_escaped(out_, text);
    } else if (marks_) {
      append_unmarked(text);
    } else {
      out_.append(text.data(), text.size());
    }
  }

  // Appends `text` to a line that may hold marks, each mark byte in it as
  // a mark of number 0, which stands for that byte. (An atom escapes every
  // control byte, so only text as it stands needs this.)
  void append_unmarked(std::string_view text) {
    for (size_t i; (i = text.find(mark_byte)) != std::string_view::npos; text.remove_prefix(i + 1)) {
      out_.append(text.data(), i);
      char* mark = out_.extend(mark_size);
      mark[0] = mark_byte;
      std::memset(mark + 1, 0, 4);
      marked_ = true;
    }
    out_.append(text.data(), text.size());
  }

  void open(node_index index) {
    const node* n = &run_.trees[index];
    symbol_id symbol = n->symbol;
    bool renamed_here = false;
    if (!names_.empty()) {
      // The values of the innermost annotation's :named attributes.
      for (uint32_t r = names_.back().renamed_from; r < names_.back().renamed_to; ++r) {
        if (renamings_[r].value == index) {
          symbol = renamings_[r].new_name;
          renamed_here = true;
        }
      }
    }

    uint32_t skipped = 0;
    symbol_id lifted = word::none;
    if (n->children() != 0) {
      if (drop_) {
        // An annotation whose name a term uses stays whole.
        while (n->is(word::bang) && n->children() != 0 && !holds_needed_name(*n)) {
          mark_names(*n, definition::left_out);
          n = &run_.trees[n->first];
        }
        symbol = n->symbol;
      }
      if (lift_) {
        if (n->is(word::assert_)) {
          if (const node* value = get_named_annot(run_.trees, *n); value != nullptr) {
            // A name that a term uses keeps its place unless it names the
            // whole assertion already.
            bool top = value == top_named_annot(run_.trees, *n);
            if (top || !is_needed(*value)) {
              lifted = annot_name(run_, *value);
              if (lifted != word::none && top && is_use(value->symbol)) lifted_in_place_ = value->symbol;
              if (lifted != word::none && rename_) lifted = replace_annot_name(run_, *value);
            }
          }
        } else if (size_t k = named_annot_position(run_.trees, *n); k != 0) {
          const node& value = run_.trees[run_.trees[n->first + k].first];
          // The name lifted from the top term is written there again.
          bool lifted_here = is_use(value.symbol) && value.symbol == lifted_in_place_;
          if (lifted_here || !is_needed(value)) {
            if (is_use(value.symbol) && !lifted_here) {
              run_.names.def(definition_of(value.symbol)).flags |= definition::lifted_away;
            }
            if (n->children() == 2) {
              n = &run_.trees[n->first];
              symbol = n->symbol;
            } else {
              skipped = static_cast<uint32_t>(k);
            }
          }
        }
      }
    }

    uint64_t closes = carried_ + n->parens;
    carried_ = 0;
    if (n->parens) out_.push_back(style::open);
    if (uint64_t text = n->short_text(); text != 0 && !renamed_here) {
      short_out(text, false);
    } else if (n->literal && !renamed_here) {
      literal_out(*n, false);
    } else if (symbol != word::none) {
      symbol_out(symbol, false);
    }
    if (n->children() == 0) {
      close_brackets(closes);
      return;
    }
    if (lifted != word::none) append_text(out_, style::lifted_open);

    auto renamed_from = static_cast<uint32_t>(renamings_.size());
    if (rename_ && n->is(word::bang)) {
      // Every :named attribute, in order: a solver takes each for a name.
      for_each_named_annot(run_.trees, *n, [&](uint32_t k, node_index value) {
        if (k != skipped) renamings_.push_back({value, replace_annot_name(run_, run_.trees[value])});
      });
    }
    int32_t names = -1;
    if (renamings_.size() != renamed_from || lifted != word::none) {
      names = static_cast<int32_t>(names_.size());
      names_.push_back({renamed_from, static_cast<uint32_t>(renamings_.size()), lifted});
    }
    frames_.push_back({n->first, n->children(), 0, skipped, names, closes, symbol != word::none});
  }

  // Whether the :named value `value` is a name that a written term uses.
  bool is_needed(const node& value) const {
    return !value.literal && is_use(value.symbol) &&
           (run_.names.def(definition_of(value.symbol)).flags & definition::needed) != 0;
  }
  bool holds_needed_name(const node& bang) const {
    bool needed = false;
    for_each_named_annot(run_.trees, bang,
                         [&](uint32_t, node_index value) { needed = needed || is_needed(run_.trees[value]); });
    return needed;
  }
  // Sets `flag` on the definitions of the :named attributes of `bang`.
  void mark_names(const node& bang, uint8_t flag) {
    for_each_named_annot(run_.trees, bang, [&](uint32_t, node_index index) {
      const node& value = run_.trees[index];
      if (!value.literal && is_use(value.symbol)) run_.names.def(definition_of(value.symbol)).flags |= flag;
    });
  }

  void close(const frame& f) {
    if (f.names >= 0) {
      if (names_.back().lifted != word::none) {
        append_text(out_, style::named_key);
        symbol_out(names_.back().lifted, true);
        out_.push_back(style::close);
      }
      renamings_.resize(names_.back().renamed_from);
      names_.pop_back();
    }
    close_brackets(f.closes);
  }

  void close_brackets(uint64_t n) {
    if (n == 1) {
      out_.push_back(style::close);
    } else if (n != 0) {
      std::memset(out_.extend(n), style::close, n);
    }
  }

  // Writes at `d`, the end of the output, what comes before an atom's
  // text: a separator if `comma`, and the opening apostrophe of a quoted
  // atom; returns the new end. In a compact line an atom right after
  // another one takes the separator byte for the "','" between them: only
  // an atom ends in an apostrophe, but a mark may end in that byte too.
  // `d` has room for two bytes.
  char* open_atom(char* d, bool comma) {
    if (comma) {
      if (compact_ && d[-1] == '\'' && static_cast<size_t>(d - out_.data()) != mark_end_) {
        d[-1] = separator_byte;
        return d;
      }
      *d++ = style::separator;
    }
    if (style::quoted) *d++ = '\'';
    return d;
  }

  // Writes the closing apostrophe of a quoted atom at `d`; returns the new end.
  static char* close_atom(char* d) {
    if (style::quoted) *d++ = '\'';
    return d;
  }

  // The atom of a short text a leaf carries: its bytes, then their number.
  void short_out(uint64_t text, bool comma) {
    size_t n = text >> 56;
    char* d = open_atom(out_.room(2 + 8 + 1), comma);
    std::memcpy(d, &text, 8);  // whole words; the bytes after the text are overwritten
    out_.set_end(close_atom(d + n));
  }

  void symbol_out(symbol_id id, bool comma) {
    const symbol_pool& pool = run_.pool;
    if (is_use(id)) {
      // A use of a :named name: under the name's replacement, once it has
      // one, else as it was spelled.
      const definition& d = run_.names.def(definition_of(id));
      id = d.replacement != word::none ? d.replacement : run_.names.spelling(id);
    }
    uint32_t generated = pool.generated_number(id);
    if (generated == 0 && run_.names.disguises()) hidden_name_out(id);
    if (generated != 0) {
      bool quoted = pool.text(id)[0] == '|';
      if (generated <= run_.names.placed()) {
        char* d = open_atom(out_.room(2 + 14 + 1), comma);
        d = generated_name(d, run_.names.image(generated), quoted);
        out_.set_end(close_atom(d));
        return;
      }
      // A name written as itself already keeps that text: no mark.
      if (marks_ && !run_.names.was_written_unplaced(generated)) {
        if (comma) out_.push_back(style::separator);
        char* mark = out_.extend(mark_size);
        mark[0] = mark_byte;
        uint32_t number = generated | (quoted ? quoted_mark : 0);
        std::memcpy(mark + 1, &number, 4);
        mark_end_ = out_.size();
        marked_ = true;
        return;
      }
      run_.names.written_unplaced(generated);
    }
    std::string_view text = pool.text(id);
    if (pool.plain(id) && text.size() <= symbol_pool::short_text) {
      // The text sits in the pool's entry, 16 bytes long: copied whole.
      char* d = open_atom(out_.room(2 + symbol_pool::short_text + 1), comma);
      std::memcpy(d, text.data(), symbol_pool::short_text);
      out_.set_end(close_atom(d + text.size()));
      return;
    }
    out_.set_end(open_atom(out_.room(2), comma));
    if (pool.plain(id)) {
      out_.append(text.data(), text.size());
    } else {
      any_text_out(text);
    }
    if (style::quoted) out_.push_back('\'');
  }

  // A disguise of a declared symbol whose own text is a generated name
  // (x3) leaves the name's mark on the permutation that the symbol's own
  // text would: without it the names left undeclared in the script would
  // come out otherwise than they do without disguises.
  void hidden_name_out(symbol_id id) {
    uint32_t generated = run_.pool.generated_number(run_.names.original(id));
    if (generated == 0 || generated <= run_.names.placed()) return;
    if (!marks_ || run_.names.was_written_unplaced(generated)) {
      run_.names.written_unplaced(generated);
      return;
    }
    // The atom's separator comes after the marks.
    char* mark = out_.extend(2 * mark_size);
    mark[0] = mark_byte;
    std::memcpy(mark + 1, &hidden_mark, 4);
    mark[mark_size] = mark_byte;
    std::memcpy(mark + mark_size + 1, &generated, 4);
    mark_end_ = out_.size();
    marked_ = true;
  }

  run_state& run_;
  big_vector<char>& out_;
  std::vector<frame>& frames_;
  std::vector<annotation_names>& names_;
  std::vector<printer::renaming>& renamings_;
  bool compact_;
  bool marks_;
  bool drop_;    // annotations are left out
  bool lift_;    // :named names are lifted to the top of an assertion
  bool rename_;  // :named names are replaced by generated names
  bool marked_ = false;
  symbol_id lifted_in_place_ = word::none;  // a use of the name lifted from the top term, which stays defined
  uint64_t carried_ = 0;                    // closing brackets of folded frames, for the next node opened
  size_t mark_end_ = 0;                     // the output's size after the last mark written
};

}  // namespace

void append_atom(big_vector<char>& out, std::string_view text) {
  out.push_back('\'');
  append_escaped(out, text);
  out.push_back('\'');
}

bool writes_nothing(const run_state& run, const node& n) {
  return n.is(word::set_info) && (n.children() == 0 || !run.trees[n.first].is(word::status_keyword));
}

template <typename style>
void printer::render_in(big_vector<char>& out, node_index root) {
  term_writer<style> writer(run_, out, false, false, frames_, names_, renamings_);
  writer.write(root);
  append_text(out, style::line_end);
}

template <typename style>
void printer::store_in(node_index root, bool marks, bool compact, command& c) {
  big_vector<char>& lines = run_.commands.lines;
  c.start = lines.size();
  term_writer<style> writer(run_, lines, compact, marks, frames_, names_, renamings_);
  writer.write(root);
  append_text(lines, style::line_end);
  c.length = lines.size() - c.start;
  if (writer.marked()) c.flags |= command::has_marks;
  if (compact) {
    c.flags |= command::compact;
    lines.room(compact_slack);  // see write_compact
  }
}

void printer::render(big_vector<char>& out, node_index root) {
  if (run_.options.format == notation::smt2) {
    render_in<smt2_style>(out, root);
  } else {
    render_in<prolog_style>(out, root);
  }
}

void printer::store(node_index root, bool marks, bool compact, command& c) {
  // Between blanks there is nothing to compact.
  if (run_.options.format == notation::smt2) {
    store_in<smt2_style>(root, marks, false, c);
  } else {
    store_in<prolog_style>(root, marks, compact, c);
  }
}

namespace {

// The three bytes a separator byte stands for (not a C string: no NUL).
constexpr char separator_text[3] = {'\'', ',', '\''};

// Writes out a compact line without marks, each separator byte as "','".
// A line has a separator every few bytes, so a branch per separator would
// be mispredicted half the time: sixteen bytes are taken at a time, with
// the mask of their separators, and each piece between two of them is
// copied as a whole block of sixteen, the next piece written over its
// tail. The copies read up to sixteen bytes past a line's end, which the
// lines have room for (compact_slack).
void write_compact(output& out, const char* p, const char* end) {
  constexpr uint64_t ones = 0x0101010101010101ULL;
  constexpr uint64_t highs = 0x8080808080808080ULL;
  constexpr size_t block = output::buffer_size / 4;
  while (p != end) {
    size_t n = static_cast<size_t>(end - p) < block ? static_cast<size_t>(end - p) : block;
    char* d = out.room(3 * n + 2 * compact_slack);
    char* first = d;
    const char* stop = p + n;
#if defined(__SSE2__)
    const __m128i separators = _mm_set1_epi8(separator_byte);
    while (stop - p >= 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      auto found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, separators)));
      uint32_t from = 0;
      for (; found != 0; found &= found - 1) {
        uint32_t at = static_cast<uint32_t>(__builtin_ctz(found));
        std::memcpy(d, p + from, 16);
        d += at - from;
        std::memcpy(d, separator_text, 3);
        d += 3;
        from = at + 1;
      }
      std::memcpy(d, p + from, 16);
      d += 16 - from;
      p += 16;
    }
#endif
    while (stop - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      std::memcpy(d, &word, 8);
      uint64_t x = word ^ (ones * static_cast<unsigned char>(separator_byte));
      uint64_t found = (x - ones) & ~x & highs;  // its lowest bit marks the first separator
      if (found == 0) {
        d += 8;
        p += 8;
        continue;
      }
      size_t k = static_cast<size_t>(__builtin_ctzll(found)) / 8;
      std::memcpy(d + k, separator_text, 3);
      d += k + 3;
      p += k + 1;
    }
    for (; p != stop; ++p) {
      if (*p == separator_byte) {
        std::memcpy(d, separator_text, 3);
        d += 3;
      } else {
        *d++ = *p;
      }
    }
    out.commit(static_cast<size_t>(d - first));
  }
}

}  // namespace

void write_stored_line(run_state& run, output& out, const command& c) {
  const char* p = run.commands.lines.data() + c.start;
  const char* end = p + c.length;
  if (!(c.flags & command::has_marks)) {
    if (c.flags & command::compact) {
      write_compact(out, p, end);
    } else {
      out.write(p, c.length);
    }
    return;
  }
  // Only a compact line holds separator bytes; a line as it stands may
  // hold any other byte, a mark byte of its own text as a mark of number 0.
  bool compact = (c.flags & command::compact) != 0;
  bool quoted = run.options.format == notation::prolog;
  for (const char* q = p; q != end;) {
    if (*q != mark_byte && !(compact && *q == separator_byte)) {
      ++q;
      continue;
    }
    out.write(p, static_cast<size_t>(q - p));
    if (*q == separator_byte) {
      out.write("','", 3);
      p = q + 1;
    } else {
      uint32_t number;
      std::memcpy(&number, q + 1, 4);
      uint32_t generated = number & ~quoted_mark;
      char text[20];
      char* name_end = text;
      if (number == 0) {
        *name_end++ = mark_byte;
      } else if (number == hidden_mark) {
        std::memcpy(&number, q + mark_size + 1, 4);
        if (number > run.names.placed()) run.names.written_unplaced(number);
        p = q + 2 * mark_size;
        q = p;
        continue;
      } else {
        if (generated > run.names.placed()) run.names.written_unplaced(generated);
        if (quoted) *name_end++ = '\'';
        name_end = generated_name(name_end, generated <= run.names.placed() ? run.names.image(generated) : generated,
                                  (number & quoted_mark) != 0);
        if (quoted) *name_end++ = '\'';
      }
      out.write(text, static_cast<size_t>(name_end - text));
      p = q + mark_size;
    }
    q = p;
  }
  out.write(p, static_cast<size_t>(end - p));
}

}  // namespace scrambler
