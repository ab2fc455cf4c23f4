#include "driver/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/core_names.h"
#include "driver/unfold.h"
#include "model/fail.h"
#include "model/node.h"
#include "reader/input.h"
#include "reader/reader.h"
#include "scramble/generator.h"
#include "writer/ordering.h"


namespace scrambler {

int run(const run_options& options) {
  set_seed(options.seed_value);
  StringSet core_names;
  if (options.create_core && !load_core_names(options.core_file, core_names)) return 1;

  // A command's line can be made as soon as it is read unless the core
  // filter or unfolding needs its tree, or writing renames annotations.
  bool settle_early = !options.unfold && !options.create_core &&
                      !(options.keep_annotations && (scramble_named_annot || lift_named_annot));

  // Each call reads one command or skips one stray token; the loop ends when
  // a call meets the end of input as its first token.
  for (;;) {
    size_t read_before = commands.size();
    if (yyparse() != 0 && input_exhausted) break;
    if (settle_early && commands.size() > read_before) {
      settle_command(commands.back(), options.keep_annotations);
    }
    if (!options.unfold && !commands.empty() && commands.back()->symbol == "check-sat") {
      if (options.create_core) filter_named(core_names);
      print_scrambled(stdout, options.keep_annotations);
    }
  }
  if (options.create_core) filter_named(core_names);
  if (options.unfold) {
    print_unfolded(options.unfold_pattern, options.keep_annotations, options.unfold_start,
                   options.unfold_end);
  } else if (!commands.empty()) {
    print_scrambled(stdout, options.keep_annotations);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    fail(stderr, std::string("ERROR writing output: ") + std::strerror(errno));
  }
  return 0;
}

}  // namespace scrambler
