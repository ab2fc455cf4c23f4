// The program's own scanner alone: reads standard input with it, as the
// program does, and prints the number of tokens. Against scrambler it shows
// how much of a run is cutting tokens; against classify_tokens, how fast the
// scanner is. Built from the main tree (target scan_tokens), as it links the
// reader.

#include <unistd.h>

#include <cstdio>

#include "model/output.h"
#include "model/symbols.h"
#include "reader/scanner.h"

int main() {
  scrambler::output out(STDOUT_FILENO, "ERROR writing output: ");
  scrambler::symbol_pool pool;
  scrambler::scanner in(STDIN_FILENO, pool, out);
  unsigned long long tokens = 0;
  while (in.next().kind != scrambler::end_of_input) ++tokens;
  out.flush();  // the echoed bytes
  std::fprintf(stderr, "%llu tokens, %zu symbols\n", tokens, pool.size());
  return 0;
}
