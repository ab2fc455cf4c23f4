#include <ctime>

#include "driver/run.h"
#include "driver/settings.h"

int main(int argc, char** argv) {
  scrambler::settings options;
  options.seed_value = static_cast<int>(std::time(nullptr));
  if (!scrambler::parse_options(argc, argv, options)) return 1;
  return scrambler::run(options);
}
