// The names-file reader of -core on its own: any bytes are either refused,
// writing nothing, or give a summary line that lists each name found once,
// sorted (a line break in a name shown as a blank), and nothing else.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "driver/core_names.h"
#include "model/output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace scrambler;
  std::istringstream src(std::string(reinterpret_cast<const char*>(data), size));
  int fd = memfd_create("names_fuzz", 0);
  if (fd < 0) std::abort();
  StringSet names;
  bool accepted;
  {
    output summary(fd, "ERROR writing output: ");
    accepted = parse_names(src, names, summary);
    summary.flush();
  }
  std::string line;
  char block[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) line.append(block, static_cast<size_t>(n));
  close(fd);
  if (!accepted) {
    if (!line.empty() || !names.empty()) std::abort();
    return 0;
  }
  std::vector<std::string> sorted(names.begin(), names.end());
  std::sort(sorted.begin(), sorted.end());
  std::string expected = ";; parsed " + std::to_string(sorted.size()) + " names:";
  for (const std::string& name : sorted) {
    if (name.empty()) std::abort();
    // Only a part between bars may hold white space.
    if (name.find_first_of(" \t\n\r\v\f") != std::string::npos && name.find('|') == std::string::npos) std::abort();
    expected += ' ';
    for (char c : name) expected += c == '\n' || c == '\r' ? ' ' : c;
  }
  if (line != expected + "\n") std::abort();
  return 0;
}
