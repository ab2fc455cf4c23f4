#ifndef SCRAMBLER_READER_SCANNER_H_
#define SCRAMBLER_READER_SCANNER_H_

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/node.h"
#include "model/output.h"
#include "model/symbols.h"
#include "reader/positions.h"

namespace scrambler {

// Token kinds. The codes are those of the reader's first grammar, kept
// because tests and tools print them.
enum token_kind : int {
  end_of_input = 0,
  left_paren = '(',
  right_paren = ')',
  binary_literal = 258,   // #b0110
  hex_literal = 259,      // #xDeadBeef
  bv_literal = 260,       // bv5
  decimal_literal = 261,  // 3.14
  numeral = 262,          // 42
  string_literal = 263,   // "a\"b", quotes included
  symbol = 264,           // x, |a b|
  keyword = 265,          // :named
};
// A reserved word has the code reserved_base + its id (see model/words.h):
// "as" is 267 ... "exit" is 295.
constexpr int reserved_base = 266;

struct token {
  int kind;
  symbol_id id;           // symbols, keywords and reserved words
  symbol_id binding;      // what the symbol reads as (see symbol_pool)
  std::string_view text;  // the token's bytes, valid until the next token is read
  uint64_t short_text;    // a short plain symbol's text for its leaf (node.h), or 0
};

// What each byte can begin, for the scanner's switch.
namespace byte_class {
enum : unsigned char { other, blank, open, close, semicolon, quote, bar, colon, hash, symbol_char };
}

constexpr bool is_symbol_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != 0 && std::string_view("~!@$%^&*_-+=<>.?/").find(static_cast<char>(c)) != std::string_view::npos);
}

inline constexpr std::array<unsigned char, 256> byte_classes = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    if (is_symbol_char(static_cast<unsigned char>(c))) t[c] = byte_class::symbol_char;
  }
  t[' '] = t['\t'] = t['\n'] = t['\r'] = byte_class::blank;
  t['('] = byte_class::open;
  t[')'] = byte_class::close;
  t[';'] = byte_class::semicolon;
  t['"'] = byte_class::quote;
  t['|'] = byte_class::bar;
  t[':'] = byte_class::colon;
  t['#'] = byte_class::hash;
  return t;
}();

inline constexpr std::array<bool, 256> symbol_bytes = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = is_symbol_char(static_cast<unsigned char>(c));
  return t;
}();

// Bytes of the input as a message shows them, on one line: a byte outside
// printable ASCII as \n, \t, \r or \xHH; "..." after them when `cut`.
std::string printable(std::string_view bytes, bool cut);

// Cuts standard input into tokens. Input is read with read(2) in large
// blocks; a token is a view into the block, and one that straddles the end
// of a block is moved to the front before the next read. A read returns
// what a pipe holds at the moment, so the reader never waits for input it
// does not need, and before every read the output is written out, so that
// a consumer waiting for a piece gets it before the program blocks.
//
// The rules, tried at each position (longest match, ties to the earlier):
// blanks (space, tab, line feed, carriage return) and comments (";" to the
// line feed or the end of input) are skipped; "(" and ")"; a run of symbol
// characters (letters, digits and ~!@$%^&*_-+=<>.?/) is a numeral (all
// digits), a decimal (digits "." digits), a bv literal ("bv" digits), a
// reserved word, or else a symbol; "#b" and "#x" followed by digits of
// their base are literals ending at the first other byte; ":" followed by
// symbol characters other than "/" is a keyword; a string literal runs
// from a double quote to the next one not preceded by a backslash; a
// quoted symbol runs from a bar to the next bar. Any other byte (and a "#"
// or ":" that begins none of these) begins no token: each run of such
// bytes is skipped and reported, with its line, on `notes`, after
// `note_prefix` (which must outlive the scanner; a UTF-8 byte-order mark
// at the very start is skipped silently; input that begins as gzip, bzip2,
// xz or zstd data ends the run at once). The end of input inside a
// string literal or quoted symbol ends the run with a syntax error where
// it began. A string literal that a backslash before a double quote kept
// open past the end of its line gets a note where it began: SMT-LIB 2.6
// ends it at that quote.
//
// For the whole language (`full`), the words of its other commands and
// terms are reserved too (but "lambda", see is_reserved), "bv" and digits
// is a symbol like any other, and a
// string literal runs to the next double quote that is not doubled: "" in
// a string stands for one double quote, and a backslash is a character
// like any other.
class scanner {
 public:
  scanner(int fd, symbol_pool& pool, output& out, bool full = false, int notes = STDERR_FILENO,
          std::string_view note_prefix = {});
  scanner(const scanner&) = delete;
  scanner& operator=(const scanner&) = delete;
  ~scanner();

  // The token returned last, for a message: its bytes (empty for the end
  // of input) and where it begins. Valid until the next token is read.
  struct met {
    std::string_view text;
    bool end_of_input;
    position where;
    bool after_quote;  // a double quote comes just before it
  };
  met last_token();

  // Writes `line` and a line feed on the notes, after the note prefix,
  // once what is written so far is out, so that it keeps its place before
  // the note. A note that cannot be written does not end the run.
  void note(std::string_view line);
  // How many string literals a backslash before a double quote kept open
  // (the classic reader's rule): each may end elsewhere than SMT-LIB 2.6
  // ends it, and all that follows it be read otherwise.
  uint64_t escaped_quote_literals() const { return escaped_quote_literals_; }

  // The next token; end_of_input from the end of input on. Blanks,
  // parentheses and symbols, nearly every byte of a script, take the short
  // way here; everything else is other_token's.
  token next() {
    for (;;) {
      const char* p = pos_;
      unsigned char c = static_cast<unsigned char>(*p);
      if (byte_classes[c] == byte_class::blank) {
        do c = static_cast<unsigned char>(*++p);
        while (byte_classes[c] == byte_class::blank);
        pos_ = p;
      }
      if (c == '(' || c == ')') {
        pos_ = p + 1;
        return {c, 0, 0, {}, 0};
      }
      if (byte_classes[c] == byte_class::symbol_char) return symbol_run();
      token t;
      if (other_token(t)) return t;
    }
  }

 private:
  // A run of symbol characters: a symbol, a reserved word or a numeric
  // literal, by the whole run (longest match).
  token symbol_run() {
    const char* start = pos_;
    const char* p = start + 1;
    while (symbol_bytes[static_cast<unsigned char>(*p)]) ++p;  // the NUL after the data ends it
    if (p == end_) return symbol_run_to_end();
    pos_ = p;
    look_ahead();
    return classify(std::string_view(start, static_cast<size_t>(p - start)));
  }
  // A large script has more symbols than the caches hold, and finding one
  // in the pool would wait for its slot in memory. So, once the table is
  // that large (before, looking costs more than it saves), the scanner
  // looks ahead of pos_ for runs of symbol characters and starts to fetch
  // their slots (symbol_pool::prefetch_run), which are then in the cache
  // when their turn comes. It only guesses: a run that is no symbol (a
  // numeral, a keyword, a comment, a quoted symbol) at worst costs a fetch
  // for nothing.
  void look_ahead() {
    if (ahead_ - pos_ < look_ahead_bytes && pool_.outgrows_caches()) look_further();
  }
  // The work of look_ahead, out of line: next() stays small enough to be
  // inlined into the parser.
  void look_further();
  token classify(std::string_view run) {
    unsigned char first = static_cast<unsigned char>(run[0]);
    if ((first >= '0' && first <= '9') || first == 'b') {
      if (int kind = numeric_kind(run); kind != symbol && !(kind == bv_literal && full_)) return {kind, 0, 0, run, 0};
    }
    symbol_pool::found f = pool_.intern_run(run.data(), run.size());
    if (is_reserved(f.id)) return {reserved_base + static_cast<int>(f.id), f.id, f.id, run, 0};
    return {symbol, f.id, f.binding, run, short_leaf_text(run)};
  }
  // Whether `id` is a reserved word of the language read. "lambda" is
  // none: SMT-LIB 2.6 does not reserve it, and a script may declare it;
  // the reader takes it for the binder where no declaration of it is in
  // force.
  bool is_reserved(symbol_id id) const { return id - first_reserved <= reserved_span_ && id != word::lambda; }
  // The same for a run that reaches the end of the data read so far.
  token symbol_run_to_end();
  // Numeral, decimal, bv literal or symbol, by the whole of a symbol run.
  static int numeric_kind(std::string_view run);
  // The text of a symbol run for its leaf to carry (see short_leaf in
  // model/node.h): a run is plain; one spelled like a generated name must
  // go through the name permutation, so it carries none.
  static uint64_t short_leaf_text(std::string_view run) {
    if (run.size() > max_short_text || run[0] == 'x') return 0;
    uint64_t bytes;
    std::memcpy(&bytes, run.data(), 8);  // the buffer's padding makes this safe
    return short_text_of(bytes, run.size());
  }

  // For a byte at pos_ that is no blank, parenthesis or symbol character:
  // the token it begins, stored in `t`, or false after skipping it (a
  // comment, bytes that begin no token, a refill). Notes where the token
  // ends, for last_token: the tokens of next()'s short way are found
  // from their last byte.
  bool other_token(token& t);
  // The work of other_token, without the note.
  bool token_or_skip(token& t);
  bool fill();
  // Reads what the input has after end_, into the room of the buffer;
  // false at the end of input.
  bool read_more();
  // Ends the run when the first bytes of the input are those of a
  // compressed file, reading only as far as that needs.
  void refuse_compressed();
  token keyword_run();
  token constant(const bool* digits, int kind);
  token delimited(char closing, int kind);
  // A string literal `text`, at pos_, that a backslash before a double
  // quote kept open: counted, and noted when it runs past its line.
  void escaped_quote_kept_open(std::string_view text);
  // Ends the run at the end of input inside the literal or quoted symbol
  // at pos_.
  [[noreturn]] void not_closed(int kind, bool escaped_quote);
  // Makes the quoted symbol `text` (bars included) one symbol with its
  // inside when that is a simple symbol; returns whether it did.
  bool link_quoted(symbol_id quoted, std::string_view text);
  void skip_comment();
  // Skips the run of bytes that begin no token at pos_ and reports it.
  void skip_stray();
  // The line and column of `p`, a byte of the buffer.
  position where(const char* p) {
    return lines_.where(consumed_ + static_cast<uint64_t>(p - buffer_), buffer_, consumed_);
  }
  // Reads on until at least `n` bytes follow pos_ or the input ends.
  void ensure(size_t n);
  // The end of the run of bytes in `set` that starts `from` bytes into the
  // token at pos_, reading on as long as the run reaches the end of the data.
  const char* run_end(size_t from, const bool* set);

  // How far look_ahead keeps ahead of pos_: a dozen tokens of a typical
  // script or more, time enough for a fetch from memory.
  static constexpr ptrdiff_t look_ahead_bytes = 64;

  int fd_;
  symbol_pool& pool_;
  output& out_;
  char* buffer_;
  size_t capacity_;
  const char* pos_;        // the next byte to scan, or the start of the token in progress
  const char* end_;        // end of the data; a NUL byte follows it
  const char* ahead_;      // where look_ahead goes on, or below pos_
  uint64_t consumed_ = 0;  // the offset in the input of buffer_[0]
  // The offset after the last token other_token gave, its size, and
  // whether it was the end of input.
  uint64_t other_end_ = UINT64_MAX;
  size_t other_size_ = 0;
  bool other_was_end_ = false;
  line_counter lines_;
  int notes_;
  std::string_view note_prefix_;
  bool at_end_ = false;
  bool looked_for_compression_ = false;
  uint64_t escaped_quote_literals_ = 0;
  bool full_;  // the whole language
  // The last reserved word's id less first_reserved: an id is reserved when
  // it less first_reserved is no more (one below wraps around above).
  symbol_id reserved_span_;
};

}  // namespace scrambler

#endif  // SCRAMBLER_READER_SCANNER_H_
