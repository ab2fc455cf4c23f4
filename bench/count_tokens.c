/* The speed reference of the benchmark: reads SMT-LIB text on standard input
 * in 1 MiB blocks and prints how many tokens it holds, doing nothing else.
 *
 * Tokens: "(" and ")"; a run of characters that are neither blank nor "(",
 * ")", ";", double quote or "|" (symbols, numerals, keywords, literals); a
 * string literal "..." in which backslash-quote stands for a quote; a quoted
 * symbol |...|. A ";" starts a comment that runs to the end of the line. */

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum char_class { BLANK, ATOM, PAREN, SPECIAL /* a quote, a bar or a semicolon */ };
enum mode { NORMAL, IN_STRING, IN_QUOTED, IN_COMMENT };

static unsigned char classes[256];
static unsigned char block[1 << 20];
/* starts[previous class][class]: whether a byte of that class begins a token. */
static const unsigned char starts[3][3] = {
    [BLANK] = {[ATOM] = 1, [PAREN] = 1},
    [ATOM] = {[PAREN] = 1},
    [PAREN] = {[ATOM] = 1, [PAREN] = 1},
};

static void init_classes(void) {
  memset(classes, ATOM, sizeof classes);
  classes[' '] = classes['\t'] = classes['\n'] = classes['\r'] = BLANK;
  classes['('] = classes[')'] = PAREN;
  classes['"'] = classes['|'] = classes[';'] = SPECIAL;
}

int main(void) {
  unsigned long long tokens = 0;
  /* These survive block boundaries. */
  enum mode mode = NORMAL;
  unsigned previous = BLANK; /* class of the previous byte outside strings and comments */
  int after_backslash = 0;   /* in a string: the previous byte is a backslash */

  init_classes();
  for (;;) {
    ssize_t got = read(0, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      perror("count_tokens: read");
      return 1;
    }
    if (got == 0) break;
    const unsigned char *p = block;
    const unsigned char *end = block + got;
    while (p < end) {
      if (mode == IN_STRING) {
        for (; p < end; ++p) {
          if (*p == '"' && !after_backslash) break;
          after_backslash = *p == '\\';
        }
        if (p < end) {
          mode = NORMAL;
          ++p;
        }
      } else if (mode == IN_QUOTED || mode == IN_COMMENT) {
        const unsigned char *stop = memchr(p, mode == IN_QUOTED ? '|' : '\n', (size_t)(end - p));
        p = stop ? stop + 1 : end;
        if (stop) mode = NORMAL;
      } else {
        /* The common case: two table lookups per byte and no branch on the
         * bytes until a quote, bar or semicolon shows up. */
        for (; p < end; ++p) {
          unsigned c = classes[*p];
          if (c == SPECIAL) break;
          tokens += starts[previous][c];
          previous = c;
        }
        if (p < end) {
          previous = BLANK;
          if (*p == '"') {
            ++tokens;
            mode = IN_STRING;
            after_backslash = 0;
          } else if (*p == '|') {
            ++tokens;
            mode = IN_QUOTED;
          } else {
            mode = IN_COMMENT;
          }
          ++p;
        }
      }
    }
  }
  printf("%llu\n", tokens);
  return 0;
}
