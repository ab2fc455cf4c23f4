#include "reader/scanner.h"

#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/fail.h"

namespace scrambler {

namespace {

template <typename Test>
constexpr std::array<bool, 256> byte_set(Test test) {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = test(static_cast<unsigned char>(c));
  return t;
}

constexpr auto keyword_set = byte_set([](unsigned char c) { return is_symbol_char(c) && c != '/'; });
constexpr auto binary_set = byte_set([](unsigned char c) { return c == '0' || c == '1'; });
constexpr auto hex_set = byte_set(
    [](unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); });

#if defined(SCRAMBLER_SMALL_BUFFERS)
constexpr size_t block_size = 256;  // the fuzzing build: tokens straddle blocks far more often
#else
constexpr size_t block_size = size_t{1} << 20;
#endif
// Room after the data for the NUL that ends every run, and for reading a
// token by whole words (symbol_pool::intern_padded).
constexpr size_t padding = 32;

unsigned char at(const char* p) { return static_cast<unsigned char>(*p); }

// The input buffer is the one allocation whose failure has a status of its
// own, and messages of their own, the same as the program has always given.
[[noreturn]] void no_input_buffer(output& out) { fail(out, "out of dynamic memory in yy_create_buffer()", 2); }
[[noreturn]] void input_buffer_full(output& out) { fail(out, "fatal error - scanner input buffer overflow", 2); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// What look_ahead takes for a symbol character: any printable ASCII byte
// but blanks and parentheses, which end the runs of a typical script.
bool may_be_symbol_char(unsigned char c) { return c > ' ' && c < 0x7F && c != '(' && c != ')'; }

// Bit i of `symbols` set when p[i] may be a symbol character, and of
// `digits` when it is a digit, for i < 64.
struct byte_masks {
  uint64_t symbols;
  uint64_t digits;
};
byte_masks masks_of(const char* p) {
  byte_masks m{0, 0};
#if defined(__SSE2__)
  for (int i = 0; i < 64; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // Signed bytes: above ' ' and below DEL is printable ASCII.
    __m128i printable =
        _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x7F)));
    __m128i paren = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('(')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(')')));
    __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
    m.symbols |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_andnot_si128(paren, printable)))} << i;
    m.digits |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(digit))} << i;
  }
#else
  for (int i = 0; i < 64; ++i) {
    auto c = static_cast<unsigned char>(p[i]);
    m.symbols |= uint64_t{may_be_symbol_char(c)} << i;
    m.digits |= uint64_t{c >= '0' && c <= '9'} << i;
  }
#endif
  return m;
}

}  // namespace

scanner::scanner(int fd, symbol_pool& pool, output& out, bool full, int notes, std::string_view note_prefix)
    : fd_(fd),
      pool_(pool),
      out_(out),
      buffer_(static_cast<char*>(std::malloc(block_size + padding))),
      capacity_(block_size),
      lines_(fd),
      notes_(notes),
      note_prefix_(note_prefix),
      full_(full),
      reserved_span_((full ? last_full_reserved : last_reserved) - first_reserved) {
  if (buffer_ == nullptr) no_input_buffer(out_);
  buffer_[0] = '\0';
  pos_ = end_ = ahead_ = buffer_;
}

scanner::~scanner() { std::free(buffer_); }

// Keeps the bytes from pos_ on, moved to the front of the buffer, and reads
// more after them. False at the end of input.
bool scanner::fill() {
  if (at_end_) return false;
  size_t dropped = static_cast<size_t>(pos_ - buffer_);
  lines_.dropping(buffer_, dropped, consumed_);
  consumed_ += dropped;
  size_t kept = static_cast<size_t>(end_ - pos_);
  if (kept * 2 > capacity_) {
    size_t offset = static_cast<size_t>(pos_ - buffer_);
    capacity_ *= 2;
    char* grown = static_cast<char*>(std::realloc(buffer_, capacity_ + padding));
    if (grown == nullptr) input_buffer_full(out_);
    buffer_ = grown;
    pos_ = buffer_ + offset;
  }
  std::memmove(buffer_, pos_, kept);
  pos_ = ahead_ = buffer_;
  end_ = buffer_ + kept;
  if (out_.pending()) out_.flush();  // the read may block
  if (!read_more()) return false;
  if (!looked_for_compression_) refuse_compressed();
  return true;
}

bool scanner::read_more() {
  size_t held = static_cast<size_t>(end_ - buffer_);
  ssize_t got;
  do {
    got = ::read(fd_, buffer_ + held, capacity_ - held);
  } while (got < 0 && errno == EINTR);
  if (got < 0) fail(out_, std::string("ERROR reading input: ") + std::strerror(errno));
  if (got == 0) {
    at_end_ = true;
    buffer_[held] = '\0';
    return false;
  }
  end_ = buffer_ + held + got;
  buffer_[held + static_cast<size_t>(got)] = '\0';
  return true;
}

namespace {

// The formats a script may come in compressed, by the bytes they begin
// with, and what reads them.
struct compression {
  std::string_view magic;
  bool then_digit;  // a digit from 1 to 9 follows the magic (bzip2's block size)
  const char* name;
  const char* reader;
};
constexpr compression compressions[] = {
    {std::string_view("\x1f\x8b", 2), false, "gzip", "zcat"},
    {"BZh", true, "bzip2", "bzcat"},
    {std::string_view("\xfd\x37\x7a\x58\x5a\x00", 6), false, "xz", "xzcat"},
    {"\x28\xb5\x2f\xfd", false, "zstd", "zstdcat"},
};

}  // namespace

void scanner::refuse_compressed() {
  looked_for_compression_ = true;
  // Reads on only while the bytes held may still be the start of one:
  // a script is never held up for bytes it does not need.
  for (;;) {
    std::string_view held(buffer_, static_cast<size_t>(end_ - buffer_));
    bool undecided = false;
    for (const compression& c : compressions) {
      size_t length = c.magic.size() + (c.then_digit ? 1 : 0);
      size_t compared = std::min(held.size(), c.magic.size());
      if (held.substr(0, compared) != c.magic.substr(0, compared)) continue;
      if (held.size() < length) {
        undecided = true;
        continue;
      }
      if (c.then_digit && (held[c.magic.size()] < '1' || held[c.magic.size()] > '9')) continue;
      fail(out_, std::string("ERROR the input is ") + c.name + " data, not an SMT-LIB script: read it with " +
                     c.reader + " FILE | scrambler ..., or with scrambler-tree, which reads compressed scripts");
    }
    if (!undecided || !read_more()) return;
  }
}

void scanner::ensure(size_t n) {
  while (static_cast<size_t>(end_ - pos_) < n && fill()) {
  }
}

const char* scanner::run_end(size_t from, const bool* set) {
  const char* p = pos_ + from;
  for (;;) {
    while (set[at(p)]) ++p;  // the NUL after the data ends every run
    if (p != end_) return p;
    size_t scanned = static_cast<size_t>(p - pos_);
    if (!fill()) return pos_ + scanned;
    p = pos_ + scanned;
  }
}

bool scanner::other_token(token& t) {
  if (!token_or_skip(t)) return false;
  other_end_ = consumed_ + static_cast<uint64_t>(pos_ - buffer_);
  other_size_ = t.kind == left_paren || t.kind == right_paren ? 1 : t.text.size();
  other_was_end_ = t.kind == end_of_input;
  return true;
}

scanner::met scanner::last_token() {
  uint64_t here = consumed_ + static_cast<uint64_t>(pos_ - buffer_);
  const char* start = pos_;
  if (here == other_end_) {
    start = pos_ - other_size_;
  } else if (pos_ > buffer_ && (pos_[-1] == '(' || pos_[-1] == ')')) {
    start = pos_ - 1;
  } else {
    // A run of symbol characters, which may follow the token other_token
    // gave with nothing between (":a/b", "#b01x").
    const char* lower = buffer_;
    if (other_end_ >= consumed_ && other_end_ < here) lower = buffer_ + (other_end_ - consumed_);
    while (start > lower && symbol_bytes[at(start - 1)]) --start;
  }
  return {std::string_view(start, static_cast<size_t>(pos_ - start)), here == other_end_ && other_was_end_,
          where(start), start > buffer_ && start[-1] == '"'};
}

bool scanner::token_or_skip(token& t) {
  const char* p = pos_;
  switch (byte_classes[at(p)]) {
    case byte_class::semicolon: skip_comment(); return false;
    case byte_class::quote: t = delimited('"', string_literal); return true;
    case byte_class::bar: t = delimited('|', symbol); return true;
    case byte_class::colon:
      ensure(2);
      if (keyword_set[at(pos_ + 1)]) {
        t = keyword_run();
        return true;
      }
      skip_stray();
      return false;
    case byte_class::hash:
      ensure(3);
      if (pos_[1] == 'b' && binary_set[at(pos_ + 2)]) {
        t = constant(binary_set.data(), binary_literal);
        return true;
      }
      if (pos_[1] == 'x' && hex_set[at(pos_ + 2)]) {
        t = constant(hex_set.data(), hex_literal);
        return true;
      }
      skip_stray();
      return false;
    case byte_class::other:
      if (p == end_) {
        if (fill()) return false;
        t = {end_of_input, 0, 0, {}, 0};
        return true;
      }
      skip_stray();
      return false;
    default:  // blanks, parentheses and symbol characters are next()'s
      t = next();
      return true;
  }
}

// Takes 64 bytes at a time, as a mask of the bytes that may be symbol
// characters, and fetches the slots of the runs that begin in the first 48
// of them, with no branch per byte: a second scan of every token byte by
// byte costs more in mispredicted branches than the fetches save. A run
// that begins with a digit is most often a numeral, which is not looked up:
// a fetch for it would only hold up the others.
void scanner::look_further() {
  if (ahead_ < pos_) ahead_ = pos_;
  while (ahead_ - pos_ < look_ahead_bytes && end_ - ahead_ >= 64) {
    byte_masks m = masks_of(ahead_);
    uint64_t before = ahead_ > buffer_ && may_be_symbol_char(at(ahead_ - 1));
    uint64_t starts = m.symbols & ~((m.symbols << 1) | before | m.digits) & ((uint64_t{1} << 48) - 1);
    for (; starts != 0; starts &= starts - 1) {
      int first = __builtin_ctzll(starts);
      // The run ends within the 64 bytes when it has no more than 16; the
      // top bit stands for the end of one that fills them all.
      auto length = static_cast<size_t>(__builtin_ctzll(~(m.symbols >> first) | (uint64_t{1} << 63)));
      pool_.prefetch_run(ahead_ + first, length);
    }
    ahead_ += 48;
  }
}

token scanner::symbol_run_to_end() {
  const char* end = run_end(1, symbol_bytes.data());
  std::string_view run(pos_, static_cast<size_t>(end - pos_));
  pos_ = end;
  return classify(run);
}

int scanner::numeric_kind(std::string_view run) {
  size_t i = 0;
  if (is_digit(run[0])) {
    while (i < run.size() && is_digit(run[i])) ++i;
    if (i == run.size()) return numeral;
    if (run[i] != '.' || i + 1 == run.size()) return symbol;
    for (++i; i < run.size(); ++i) {
      if (!is_digit(run[i])) return symbol;
    }
    return decimal_literal;
  }
  if (run.size() > 2 && run[0] == 'b' && run[1] == 'v') {
    for (i = 2; i < run.size(); ++i) {
      if (!is_digit(run[i])) return symbol;
    }
    return bv_literal;
  }
  return symbol;
}

token scanner::keyword_run() {
  const char* end = run_end(2, keyword_set.data());
  std::string_view run(pos_, static_cast<size_t>(end - pos_));
  pos_ = end;
  symbol_pool::found f = pool_.intern_padded(run);
  return {keyword, f.id, f.binding, run, 0};
}

token scanner::constant(const bool* digits, int kind) {
  const char* end = run_end(3, digits);
  std::string_view run(pos_, static_cast<size_t>(end - pos_));
  pos_ = end;
  return {kind, 0, 0, run, 0};
}

token scanner::delimited(char closing, int kind) {
  size_t from = 1;
  bool escaped_quote = false;
  for (;;) {
    const char* found =
        static_cast<const char*>(std::memchr(pos_ + from, closing, static_cast<size_t>(end_ - pos_) - from));
    if (found != nullptr && kind == string_literal) {
      size_t at = static_cast<size_t>(found - pos_);
      if (!full_) {
        // A backslash before a double quote keeps the literal open.
        if (at >= 2 && found[-1] == '\\') {
          from = at + 1;
          escaped_quote = true;
          continue;
        }
      } else if (found + 1 == end_) {
        // Whether the quote is doubled shows only after it.
        if (fill()) {
          from = at;
          continue;
        }
        found = pos_ + at;  // the input ends with the quote
      } else if (found[1] == '"') {
        from = at + 2;
        continue;
      }
    }
    if (found != nullptr) {
      std::string_view text(pos_, static_cast<size_t>(found + 1 - pos_));
      if (escaped_quote) [[unlikely]] {
        escaped_quote_kept_open(text);
      }
      pos_ = found + 1;
      if (kind == symbol) {
        symbol_pool::found f = pool_.intern_padded(text);
        if (pool_.partner(f.id) == f.id && link_quoted(f.id, text)) f.binding = pool_.binding(f.id);
        return {symbol, f.id, f.binding, text, 0};
      }
      return {kind, 0, 0, text, 0};
    }
    from = static_cast<size_t>(end_ - pos_);
    if (!fill()) not_closed(kind, escaped_quote);
  }
}

void scanner::escaped_quote_kept_open(std::string_view text) {
  ++escaped_quote_literals_;
  if (std::memchr(text.data(), '\n', text.size()) == nullptr) return;
  position from = where(pos_);
  note("scrambler: the string literal at line " + std::to_string(from.line) + ", column " +
       std::to_string(from.column) +
       " holds a backslash before a double quote, which does not end a literal in this reader; "
       "-full_syntax true reads SMT-LIB 2.6 strings");
}

void scanner::not_closed(int kind, bool escaped_quote) {
  if (escaped_quote) escaped_quote_kept_open(std::string_view(pos_, static_cast<size_t>(end_ - pos_)));
  position from = where(pos_);
  std::string line = "ERROR: syntax error at line " + std::to_string(from.line) + ", column " +
                     std::to_string(from.column) +
                     (kind == string_literal ? ": string literal not closed" : ": quoted symbol not closed");
  // A literal kept open by a backslash, this one or one before, ends
  // earlier in SMT-LIB 2.6, and what follows it is read otherwise.
  if (escaped_quote_literals_ != 0) line += "; -full_syntax true reads it";
  fail(out_, line);
}

bool scanner::link_quoted(symbol_id quoted, std::string_view text) {
  std::string_view inner = text.substr(1, text.size() - 2);
  if (inner.empty() || is_digit(inner[0])) return false;
  for (char c : inner) {
    if (!symbol_bytes[at(&c)]) return false;
  }
  symbol_id plain = pool_.intern(inner);
  if (is_reserved(plain)) return false;  // a reserved word is no symbol
  pool_.link_quoted(quoted, plain);
  return true;
}

void scanner::skip_comment() {
  for (;;) {
    const char* found = static_cast<const char*>(std::memchr(pos_, '\n', static_cast<size_t>(end_ - pos_)));
    if (found != nullptr) {
      pos_ = found + 1;
      return;
    }
    pos_ = end_;
    if (!fill()) return;
  }
}

void scanner::skip_stray() {
  if (consumed_ == 0 && pos_ == buffer_) {
    ensure(3);
    if (end_ - pos_ >= 3 && std::memcmp(pos_, "\xEF\xBB\xBF", 3) == 0) pos_ += 3;  // a byte-order mark
  }
  position from = where(pos_);
  uint64_t count = 0;
  std::string shown;
  constexpr size_t most_shown = 24;
  for (;;) {
    if (pos_ == end_) {
      if (!fill()) break;
      continue;
    }
    const char* p = pos_;
    unsigned char kind = byte_classes[at(p)];
    if (kind == byte_class::other) {
      do ++p;
      while (p != end_ && byte_classes[at(p)] == byte_class::other);
    } else if (kind == byte_class::colon) {
      ensure(2);
      if (keyword_set[at(pos_ + 1)]) break;
      p = pos_ + 1;
    } else if (kind == byte_class::hash) {
      ensure(3);
      if ((pos_[1] == 'b' && binary_set[at(pos_ + 2)]) || (pos_[1] == 'x' && hex_set[at(pos_ + 2)])) break;
      p = pos_ + 1;
    } else {
      break;
    }
    for (const char* q = pos_; q != p && shown.size() < most_shown; ++q) shown += *q;
    count += static_cast<uint64_t>(p - pos_);
    pos_ = p;
  }
  if (count == 0) return;
  note("scrambler: skipped " + std::to_string(count) + (count == 1 ? " byte that begins" : " bytes that begin") +
       " no token at line " + std::to_string(from.line) + ", column " + std::to_string(from.column) + ": " +
       printable(shown, count > shown.size()));
}

void scanner::note(std::string_view line) {
  std::string text = std::string(note_prefix_).append(line).append("\n");
  if (out_.pending()) out_.flush();
  for (const char* p = text.data(); p != text.data() + text.size();) {
    ssize_t written = ::write(notes_, p, static_cast<size_t>(text.data() + text.size() - p));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;  // a note that cannot be written is not worth ending the run for
    p += written;
  }
}

std::string printable(std::string_view bytes, bool cut) {
  std::string text;
  for (char c : bytes) {
    unsigned char b = static_cast<unsigned char>(c);
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\t') {
      text += "\\t";
    } else if (c == '\r') {
      text += "\\r";
    } else if (b < 0x20 || b >= 0x7F) {
      static constexpr char hex[] = "0123456789abcdef";
      text += "\\x";
      text += hex[b >> 4];
      text += hex[b & 15];
    } else {
      text += c;
    }
  }
  return cut ? text + "..." : text;
}

}  // namespace scrambler
