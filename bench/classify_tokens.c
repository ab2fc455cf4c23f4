/* The speed reference of the benchmark: a classifying tokenizer. It reads
 * SMT-LIB text on standard input with read(2) in 1 MiB blocks and does what
 * any reader of the language has to do, and no more: it cuts the tokens by
 * scrambler's rules, copies the text of each token into one growing buffer
 * and classifies every run of symbol characters. It prints the counts:
 *
 *   lpar N rpar N symbol N reserved N numeral N decimal N bv N binhex N
 *   keyword N string N quoted N comment N echoed N text_bytes N commands N
 *
 * (one line). The token rules:
 * - blanks are space, tab, line feed and carriage return;
 * - ";" starts a comment that runs to the line feed or the end of input;
 * - "(" and ")"; "commands" counts the ")" that close a top-level form;
 * - a run of symbol characters (letters, digits, ~ ! @ $ % ^ & * _ - + = < >
 *   . ? /) is one token: a numeral (digits only), a decimal (digits "."
 *   digits), a bv literal ("bv" then one digit or more), one of the 29
 *   reserved words, or else a symbol;
 * - "#b" then binary digits and "#x" then hex digits are literals that end
 *   at the first byte that is not a digit of their base; a "#" that begins
 *   no literal is echoed and scanning goes on right after it ("#bz" is an
 *   echoed "#" then the symbol "bz");
 * - ":" then keyword characters (symbol characters but "/") is a keyword; a
 *   lone ":" is echoed;
 * - a string literal runs from a double quote to the next one that does not
 *   follow a backslash; backslash-quote stands for a quote in its text;
 * - a quoted symbol runs from "|" to the next "|", both bars in its text;
 * - any other byte is echoed.
 * Strings and quoted symbols cut off by the end of input are not counted.
 * "text_bytes" adds up the texts of all counted tokens but parentheses.
 *
 * Tokens may straddle two blocks, so the scanner is a state machine whose
 * state outlives each block. classify_tokens_test.sh checks the rules. */

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* What a byte starts when no token is open. */
enum starter { S_ECHO, S_BLANK, S_OPEN, S_CLOSE, S_RUN, S_COMMENT, S_STRING, S_QUOTED, S_KEYWORD, S_HASH };

/* Properties of a byte inside a token, as bits. */
enum { P_SYMBOL = 1, P_KEYWORD = 2, P_DIGIT = 4, P_BINARY = 8, P_HEX = 16 };

/* Where the scanner stands between two bytes. */
enum state { IN_NONE, IN_COMMENT, IN_STRING, IN_QUOTED, IN_RUN, IN_KEYWORD, IN_HASH, IN_LITERAL };

static unsigned char starter[256];
static unsigned char props[256];
#ifndef BLOCK_BYTES
#define BLOCK_BYTES (1 << 20) /* the tests build it with tiny blocks too */
#endif
static unsigned char block[BLOCK_BYTES];

static struct {
  unsigned long long lpar, rpar, symbol, reserved, numeral, decimal, bv, binhex, keyword, string, quoted, comment,
      echoed, text_bytes, commands;
} count;

/* The text of the token being read. */
static unsigned char *text;
static size_t text_len, text_cap;

static enum state state = IN_NONE;
static unsigned literal_digit; /* in a literal: P_BINARY or P_HEX */
static int after_backslash;    /* in a string: the byte before is a backslash */
static unsigned long long depth;

static void grow(size_t need) {
  size_t cap = text_cap ? text_cap : 4096;
  while (cap < need) cap *= 2;
  unsigned char *bigger = realloc(text, cap);
  if (bigger == NULL) {
    fputs("classify_tokens: out of memory\n", stderr);
    exit(2);
  }
  text = bigger;
  text_cap = cap;
}

static inline void append(const unsigned char *from, size_t n) {
  if (text_len + n > text_cap) grow(text_len + n);
  memcpy(text + text_len, from, n);
  text_len += n;
}

static inline void append_byte(unsigned char b) {
  if (text_len == text_cap) grow(text_len + 1);
  text[text_len++] = b;
}

/* Reserved words in an open-addressing table built at start-up. */
#define RESERVED_SLOTS 128
static const char *const reserved_words[] = {"as",
                                             "_",
                                             "let",
                                             "!",
                                             "forall",
                                             "exists",
                                             "set-logic",
                                             "declare-sort",
                                             "define-sort",
                                             "declare-datatypes",
                                             "declare-fun",
                                             "define-fun",
                                             "declare-const",
                                             "define-const",
                                             "declare-var",
                                             "push",
                                             "pop",
                                             "assert",
                                             "check-sat",
                                             "get-assertions",
                                             "get-unsat-core",
                                             "get-proof",
                                             "set-option",
                                             "get-info",
                                             "set-info",
                                             "get-assignment",
                                             "get-model",
                                             "get-value",
                                             "exit"};
static const char *reserved_slot[RESERVED_SLOTS];
static unsigned char reserved_len[RESERVED_SLOTS];
enum { LONGEST_RESERVED = 17 };

static unsigned reserved_hash(const unsigned char *s, size_t n) {
  return ((unsigned)n * 37u + s[0] * 5u + s[n - 1] * 11u + s[n / 2]) % RESERVED_SLOTS;
}

static int is_reserved(const unsigned char *s, size_t n) {
  if (n > LONGEST_RESERVED) return 0;
  for (unsigned h = reserved_hash(s, n); reserved_slot[h] != NULL; h = (h + 1) % RESERVED_SLOTS)
    if (reserved_len[h] == n && memcmp(reserved_slot[h], s, n) == 0) return 1;
  return 0;
}

static void init_tables(void) {
  static const char symbol_extras[] = "~!@$%^&*_-+=<>.?/";
  memset(starter, S_ECHO, sizeof starter);
  for (int c = 0; c < 256; ++c) {
    int letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    int digit = c >= '0' && c <= '9';
    if (letter || digit || (c != 0 && strchr(symbol_extras, c) != NULL)) {
      props[c] |= P_SYMBOL;
      if (c != '/') props[c] |= P_KEYWORD;
      starter[c] = S_RUN;
    }
    if (digit) props[c] |= P_DIGIT | P_HEX;
    if (c == '0' || c == '1') props[c] |= P_BINARY;
    if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) props[c] |= P_HEX;
  }
  starter[' '] = starter['\t'] = starter['\n'] = starter['\r'] = S_BLANK;
  starter['('] = S_OPEN;
  starter[')'] = S_CLOSE;
  starter[';'] = S_COMMENT;
  starter['"'] = S_STRING;
  starter['|'] = S_QUOTED;
  starter[':'] = S_KEYWORD;
  starter['#'] = S_HASH;
  for (size_t i = 0; i < sizeof reserved_words / sizeof reserved_words[0]; ++i) {
    const unsigned char *w = (const unsigned char *)reserved_words[i];
    size_t n = strlen(reserved_words[i]);
    unsigned h = reserved_hash(w, n);
    while (reserved_slot[h] != NULL) h = (h + 1) % RESERVED_SLOTS;
    reserved_slot[h] = reserved_words[i];
    reserved_len[h] = (unsigned char)n;
  }
}

static size_t digits_from(const unsigned char *s, size_t i, size_t n) {
  while (i < n && (props[s[i]] & P_DIGIT)) ++i;
  return i;
}

/* Classifies the symbol run in text. */
static void end_run(void) {
  const unsigned char *s = text;
  const size_t n = text_len;
  count.text_bytes += n;
  if (props[s[0]] & P_DIGIT) {
    size_t i = digits_from(s, 1, n);
    if (i == n) {
      ++count.numeral;
    } else if (s[i] == '.' && i + 1 < n && digits_from(s, i + 1, n) == n) {
      ++count.decimal;
    } else {
      ++count.symbol;
    }
  } else if (n > 2 && s[0] == 'b' && s[1] == 'v' && digits_from(s, 2, n) == n) {
    ++count.bv;
  } else if (is_reserved(s, n)) {
    ++count.reserved;
  } else {
    ++count.symbol;
  }
  state = IN_NONE;
}

static void end_keyword(void) {
  if (text_len == 1) {
    ++count.echoed;
  } else {
    ++count.keyword;
    count.text_bytes += text_len;
  }
  state = IN_NONE;
}

/* Ends a "#b" or "#x" literal. Without a digit the "#" is echoed and the
 * base letter begins a symbol run, which the caller goes on with. */
static void end_literal(void) {
  if (text_len > 2) {
    ++count.binhex;
    count.text_bytes += text_len;
    state = IN_NONE;
  } else {
    ++count.echoed;
    text[0] = text[1];
    text_len = 1;
    state = IN_RUN;
  }
}

/* After a "#": begins a literal if the byte is "b" or "x", else echoes the
 * "#" and leaves the byte to be read afresh. Says which. */
static int start_literal(unsigned char base) {
  if (base != 'b' && base != 'x') {
    ++count.echoed;
    return 0;
  }
  literal_digit = base == 'b' ? P_BINARY : P_HEX;
  text_len = 0;
  append_byte('#');
  append_byte(base);
  return 1;
}

/* Appends the bytes from p on that have the property, and returns the first
 * that has not (or end). */
static inline const unsigned char *take(const unsigned char *p, const unsigned char *end, unsigned property) {
  if (text_cap - text_len < (size_t)(end - p)) grow(text_len + (size_t)(end - p));
  unsigned char *to = text + text_len;
  while (p < end && (props[*p] & property)) *to++ = *p++;
  text_len = (size_t)(to - text);
  return p;
}

/* Reads from p while no token is open, and reads the tokens that end in
 * this block; returns end, or where a token that may go on in the next
 * block began (the state says which). */
static const unsigned char *between_tokens(const unsigned char *p, const unsigned char *end) {
  while (p < end) {
    switch (starter[*p]) {
      case S_BLANK: ++p; break;
      case S_OPEN:
        ++count.lpar;
        ++depth;
        ++p;
        break;
      case S_CLOSE:
        ++count.rpar;
        if (depth > 0 && --depth == 0) ++count.commands;
        ++p;
        break;
      case S_RUN:
        text_len = 0;
        p = take(p, end, P_SYMBOL);
        if (p == end) {
          state = IN_RUN;
          return p;
        }
        end_run();
        break;
      case S_KEYWORD:
        text_len = 0;
        append_byte(':');
        p = take(p + 1, end, P_KEYWORD);
        if (p == end) {
          state = IN_KEYWORD;
          return p;
        }
        end_keyword();
        break;
      case S_COMMENT:
        ++count.comment;
        state = IN_COMMENT;
        return p + 1;
      case S_STRING:
        text_len = 0;
        after_backslash = 0;
        state = IN_STRING;
        return p + 1;
      case S_QUOTED:
        text_len = 0;
        append_byte('|');
        state = IN_QUOTED;
        return p + 1;
      case S_HASH:
        if (p + 1 == end) {
          state = IN_HASH;
          return end;
        }
        ++p;
        if (!start_literal(*p)) break;
        p = take(p + 1, end, literal_digit);
        if (p == end) {
          state = IN_LITERAL;
          return p;
        }
        end_literal();
        if (state == IN_RUN) return p; /* "#b" without a digit: "b" begins a run */
        break;
      default:
        ++count.echoed;
        ++p;
        break;
    }
  }
  return p;
}

static const unsigned char *in_string(const unsigned char *p, const unsigned char *end) {
  for (; p < end; ++p) {
    unsigned char b = *p;
    if (after_backslash) {
      after_backslash = 0;
      if (b == '"') {
        append_byte('"');
        continue;
      }
      append_byte('\\');
    }
    if (b == '"') {
      ++count.string;
      count.text_bytes += text_len;
      state = IN_NONE;
      return p + 1;
    }
    if (b == '\\') {
      after_backslash = 1;
    } else {
      append_byte(b);
    }
  }
  return p;
}

/* Scans one block, carrying the state over from the block before. */
static void scan(const unsigned char *p, const unsigned char *end) {
  while (p < end) {
    switch (state) {
      case IN_NONE: p = between_tokens(p, end); break;
      case IN_COMMENT: {
        const unsigned char *eol = memchr(p, '\n', (size_t)(end - p));
        if (eol == NULL) return;
        p = eol + 1;
        state = IN_NONE;
        break;
      }
      case IN_STRING: p = in_string(p, end); break;
      case IN_QUOTED: {
        const unsigned char *bar = memchr(p, '|', (size_t)(end - p));
        const unsigned char *stop = bar ? bar + 1 : end;
        append(p, (size_t)(stop - p));
        p = stop;
        if (bar != NULL) {
          ++count.quoted;
          count.text_bytes += text_len;
          state = IN_NONE;
        }
        break;
      }
      case IN_RUN:
        p = take(p, end, P_SYMBOL);
        if (p < end) end_run();
        break;
      case IN_KEYWORD:
        p = take(p, end, P_KEYWORD);
        if (p < end) end_keyword();
        break;
      case IN_LITERAL:
        p = take(p, end, literal_digit);
        if (p < end) end_literal();
        break;
      case IN_HASH:
        if (start_literal(*p)) {
          state = IN_LITERAL;
          ++p;
        } else {
          state = IN_NONE;
        }
        break;
    }
  }
}

/* The end of input closes what is open. */
static void finish(void) {
  switch (state) {
    case IN_LITERAL:
      end_literal();
      if (state == IN_RUN) end_run();
      break;
    case IN_RUN: end_run(); break;
    case IN_KEYWORD: end_keyword(); break;
    case IN_HASH: ++count.echoed; break;
    default: break; /* an open comment ends; open strings and quoted symbols are dropped */
  }
  state = IN_NONE;
}

int main(void) {
  init_tables();
  grow(1);
  for (;;) {
    ssize_t got = read(0, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      perror("classify_tokens: read");
      return 1;
    }
    if (got == 0) break;
    scan(block, block + got);
  }
  finish();
  printf(
      "lpar %llu rpar %llu symbol %llu reserved %llu numeral %llu decimal %llu "
      "bv %llu binhex %llu keyword %llu string %llu quoted %llu comment %llu "
      "echoed %llu text_bytes %llu commands %llu\n",
      count.lpar, count.rpar, count.symbol, count.reserved, count.numeral, count.decimal, count.bv, count.binhex,
      count.keyword, count.string, count.quoted, count.comment, count.echoed, count.text_bytes, count.commands);
  return 0;
}
