#include "driver/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/fail.h"
#include "model/node.h"
#include "reader/input.h"
#include "reader/reader.h"
#include "scramble/generator.h"
#include "writer/ordering.h"


namespace scrambler {

int run(const run_options& options) {
  set_seed(options.seed_value);
  // Each call reads one command or skips one stray token; the loop ends when
  // a call meets the end of input as its first token.
  for (;;) {
    if (yyparse() != 0 && input_exhausted) break;
    if (!options.unfold && !commands.empty() && commands.back()->symbol == "check-sat") {
      print_scrambled(stdout, options.keep_annotations);
    }
  }
  if (!options.unfold && !commands.empty()) print_scrambled(stdout, options.keep_annotations);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    fail(stderr, std::string("ERROR writing output: ") + std::strerror(errno));
  }
  return 0;
}

}  // namespace scrambler
