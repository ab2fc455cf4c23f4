#include "driver/symbol_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/fail.h"
#include "model/output.h"

namespace scrambler {

void check_symbol_map(const std::string& path, output& out) {
  std::string temporary = path + ".tmp";
  int reason = 0;
  struct stat there {};
  if (::stat(path.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) {
    reason = EISDIR;
  } else if (int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666); fd < 0) {
    reason = errno;
  } else {
    ::close(fd);
    ::unlink(temporary.c_str());
  }
  if (reason != 0) fail(out, "ERROR cannot write symbol map " + path + ": " + std::strerror(reason), 1, reason);
}

void write_symbol_map(run_state& run, const std::string& path) {
  std::string error = "ERROR cannot write symbol map " + path + ": ";
  std::string temporary = path + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    int reason = errno;
    fail(run.out, error + std::strerror(reason), 1, reason);
  }
  {
    output file(fd, error, &run.out, temporary);
    for (const auto& [generated, original] : run.names.generated_names()) {
      file.write(generated);
      file.put('\t');
      file.write(original);
      file.put('\n');
    }
    file.flush();
  }
  if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
    int reason = errno;
    ::unlink(temporary.c_str());
    fail(run.out, error + std::strerror(reason), 1, reason);
  }
}

}  // namespace scrambler
