#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "driver/unscramble/unscramble.h"
#include "model/output.h"

namespace {

void say(const std::string& line) {
  std::string text = "unscramble-names: " + line + "\n";
  scrambler::write_all(STDERR_FILENO, text.data(), text.size());
}

constexpr std::string_view usage =
    "Usage: unscramble-names MAP [FILE...]\n"
    "Writes a solver's answers about a scrambled script (FILE, or standard input)\n"
    "in the script's own names, by the MAP that scrambler -symbol_map or\n"
    "scrambler-tree --maps wrote for it.\n";

// Reads the file open at `fd` to its end, writing what can be written of it
// before each read, so that a solver's answers go on as they come.
bool unscramble_stream(int fd, const std::string& shown, scrambler::unscrambler& u) {
  std::string out;
  char block[65536];
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      say("cannot read " + shown + ": " + std::strerror(errno));
      return false;
    }
    if (n == 0) break;
    u.take(std::string_view(block, static_cast<size_t>(n)), out);
    if (!scrambler::write_all(STDOUT_FILENO, out.data(), out.size())) {
      say(std::string("writing output: ") + std::strerror(errno));
      return false;
    }
    out.clear();
  }
  u.finish(out);
  if (!scrambler::write_all(STDOUT_FILENO, out.data(), out.size())) {
    say(std::string("writing output: ") + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    return scrambler::write_all(STDOUT_FILENO, usage.data(), usage.size()) ? 0 : 1;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::string text = "unscramble-names " SCRAMBLER_VERSION "\n";
    return scrambler::write_all(STDOUT_FILENO, text.data(), text.size()) ? 0 : 1;
  }
  if (argc < 2) {
    say("give the MAP (see unscramble-names --help)");
    return 2;
  }
  std::string map_path = argv[1];
  int map = ::open(map_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (map < 0) {
    say("cannot read the map " + map_path + ": " + std::strerror(errno));
    return 1;
  }
  std::string text;
  char block[65536];
  for (ssize_t n; (n = ::read(map, block, sizeof block)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      say("cannot read the map " + map_path + ": " + std::strerror(errno));
      return 1;
    }
    text.append(block, static_cast<size_t>(n));
  }
  ::close(map);
  scrambler::name_map names;
  if (std::string wrong = scrambler::read_name_map(text, names); !wrong.empty()) {
    say("the map " + map_path + " is malformed: " + wrong);
    return 1;
  }
  scrambler::unscrambler u(names);
  if (argc == 2) return unscramble_stream(STDIN_FILENO, "standard input", u) ? 0 : 1;
  for (int i = 2; i < argc; ++i) {
    std::string path = argv[i];
    int fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      say("cannot read " + path + ": " + std::strerror(errno));
      return 1;
    }
    bool fine = unscramble_stream(fd, path, u);
    if (fd != STDIN_FILENO) ::close(fd);
    if (!fine) return 1;
  }
  return 0;
}
