#include <ctime>

#include "driver/run.h"
#include "driver/settings.h"
#include "model/fail.h"

int main(int argc, char** argv) {
  scrambler::install_out_of_memory_handler();
  scrambler::run_options options;
  options.seed_value = static_cast<int>(std::time(nullptr));
  if (!scrambler::parse_options(argc, argv, options)) return 1;
  return scrambler::run(options);
}
