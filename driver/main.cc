#include <climits>
#include <cstdio>
#include <ctime>

#include "driver/batch.h"
#include "driver/run.h"
#include "driver/settings.h"

int main(int argc, char** argv) {
  scrambler::settings options;
  // The time in seconds, kept above 0 and within an int (beyond 2038), so
  // that the -seed the note below gives repeats the run.
  options.seed_value = static_cast<int>(std::time(nullptr) % INT_MAX);
  if (options.seed_value == 0) options.seed_value = 1;
  if (!scrambler::parse_options(argc, argv, options)) return 1;
  std::fputs(scrambler::clock_seed_note(options).c_str(), stderr);
  if (options.batch) return scrambler::run_batch(options);
  return scrambler::run(options);
}
