#include "driver/tree/options.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "driver/settings.h"
#include "model/fail.h"

namespace scrambler {

namespace {

// A whole decimal number from 1 to `most`, nothing around it.
std::optional<uint32_t> read_positive(std::string_view text, uint32_t most) {
  if (text.empty() || text.size() > 10 || text[0] == '0') return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > most) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// The own options that take a value, and what a missing value is called.
struct valued {
  std::string_view name;
  std::string_view value_name;
};
constexpr valued valued_options[] = {{"-j", "a number"},          {"--jobs", "a number"},
                                     {"--shard", "K/N"},          {"--core-dir", "a folder"},
                                     {"--core-ext", "an ending"}, {"--core-missing", "keep or skip"}};

// Applies own option `name` with `value`; returns the usage error or "".
std::string apply_value(std::string_view name, const std::string& value, tree_options& options) {
  if (name == "-j" || name == "--jobs") {
    std::optional<uint32_t> n = read_positive(value, 999999);
    if (!n) return "-j wants a number of jobs from 1 up, not: " + value;
    options.jobs = static_cast<int>(*n);
  } else if (name == "--shard") {
    size_t slash = value.find('/');
    std::optional<uint32_t> k;
    std::optional<uint32_t> n;
    if (slash != std::string::npos) {
      k = read_positive(std::string_view(value).substr(0, slash), 1000000);
      n = read_positive(std::string_view(value).substr(slash + 1), 1000000);
    }
    if (!k || !n || *k > *n) return "--shard wants K/N, the K-th of N parts (1 <= K <= N), not: " + value;
    options.shard = *k;
    options.shards = *n;
  } else if (name == "--core-dir") {
    if (value.empty()) return "--core-dir wants a folder, not an empty argument";
    options.core_dir = value;
  } else if (name == "--core-ext") {
    if (value.empty() || value.find('/') != std::string::npos || value.find('\0') != std::string::npos) {
      return "--core-ext wants the ending of a file name, such as .core, not: " + value;
    }
    options.core_ext = value;
  } else {  // --core-missing
    if (value != "keep" && value != "skip") return "--core-missing wants keep or skip, not: " + value;
    options.core_missing_keep = value == "keep";
  }
  return {};
}

}  // namespace

std::string parse_tree_options(const std::vector<std::string>& args, tree_options& options) {
  std::vector<std::string> folders;
  bool rest_are_scrambler = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (rest_are_scrambler) {
      if (folders.size() < 2) {
        folders.push_back(arg);
      } else {
        options.scrambler_args.push_back(arg);
      }
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      return {};
    }
    if (arg == "--version") {
      options.version = true;
      return {};
    }
    if (arg == "--force") {
      options.force = true;
    } else if (arg == "--list") {
      options.list = true;
    } else if (arg == "-0") {
      options.nul_separated = true;
    } else if (arg == "--delete-stale") {
      options.delete_stale = true;
    } else if (arg == "--unfold") {
      options.unfold = true;
    } else if (arg == "--maps") {
      options.maps = true;
    } else if (arg == "--follow-links") {
      options.follow_links = true;
    } else if (arg == "--") {
      rest_are_scrambler = true;
    } else {
      // An own option with its value as the next argument, after "=", or,
      // for -j, right after it.
      const valued* own = nullptr;
      std::string value;
      for (const valued& v : valued_options) {
        if (arg == v.name) {
          own = &v;
          if (i + 1 == args.size()) return std::string(v.name) + " needs " + std::string(v.value_name);
          value = args[++i];
        } else if (v.name.starts_with("--") && arg.size() > v.name.size() && arg.starts_with(v.name) &&
                   arg[v.name.size()] == '=') {
          own = &v;
          value = arg.substr(v.name.size() + 1);
        } else if (v.name == "-j" && arg.size() > 2 && arg.starts_with("-j")) {
          own = &v;
          value = arg.substr(2);
        }
        if (own != nullptr) break;
      }
      if (own != nullptr) {
        if (std::string wrong = apply_value(own->name, value, options); !wrong.empty()) return wrong;
      } else if (folders.size() < 2) {
        if (arg.starts_with("-")) return "unknown option: " + arg;
        folders.push_back(arg);
      } else {
        options.scrambler_args.push_back(arg);
        rest_are_scrambler = true;
      }
    }
  }
  if (folders.empty()) return "missing SRC_DIR and DST_DIR";
  if (folders.size() < 2) return "missing DST_DIR";
  options.source = folders[0];
  options.destination = folders[1];
  if (options.list && options.delete_stale) return "--list writes nothing: give --list or --delete-stale, not both";
  bool core_options = options.core_ext != ".core" || options.core_missing_keep;
  if (core_options && options.core_dir.empty()) return "--core-ext and --core-missing need --core-dir";
  return {};
}

namespace {

// Every option of the program but -sort takes the next argument as its
// value.
bool takes_value(std::string_view arg) { return arg.starts_with("-") && arg != "-sort"; }

// What a tree run does not take among the scrambler options, and why.
std::string refused_scrambler_option(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "-unfold") return "-unfold takes no pattern here: give --unfold, the query files go into DST_DIR";
    if (arg == "-core") {
      return "-core would cut every script by one names file: give --core-dir CORES, a folder of one names file "
             "per script (CORES/PATH/NAME.core)";
    }
    if (arg == "-symbol_map") {
      return "-symbol_map would give every script one map file: give --maps, which writes NAME.map beside each "
             "output";
    }
    if (arg == "-batch") return "-batch is not for a tree run, which gives each script a run of its own";
    static constexpr std::string_view own[] = {"--force",        "--unfold",       "--maps",        "--list",
                                               "--delete-stale", "--follow-links", "--jobs",        "--shard",
                                               "--core-dir",     "--core-ext",     "--core-missing"};
    for (std::string_view o : own) {
      if (arg == o || (arg.starts_with(o) && arg.size() > o.size() && arg[o.size()] == '=')) {
        return std::string(arg) + " is an option of scrambler-tree: give it before the scrambler options";
      }
    }
    if (arg == "-help" || arg == "--help" || arg == "--version") {
      return std::string(arg) + " is no option of a run; give it to scrambler itself";
    }
    if (takes_value(arg)) ++i;
  }
  return {};
}

// Runs the program's reader of options on `args` in a child process, whose
// standard output (the help text after a bad option) is dropped; returns
// the first line the child said on standard error when it failed, else "".
std::string trial_parse(const std::vector<std::string>& args) {
  int message[2];
  if (::pipe2(message, O_CLOEXEC) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
  pid_t child = ::fork();
  if (child < 0) {
    int reason = errno;
    ::close(message[0]);
    ::close(message[1]);
    return std::string("cannot start a process: ") + std::strerror(reason);
  }
  if (child == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::dup2(message[1], STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("scrambler"));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    settings trial;
    bool fine = parse_options(static_cast<int>(args.size()) + 1, argv.data(), trial);
    std::_Exit(fine ? 0 : 1);
  }
  ::close(message[1]);
  std::string said;
  char block[4096];
  for (ssize_t n; (n = ::read(message[0], block, sizeof block)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    said.append(block, static_cast<size_t>(n));
  }
  ::close(message[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  std::string line = said.substr(0, said.find('\n'));
  return line.empty() ? std::string("it ends with status ") + std::to_string(WEXITSTATUS(status)) : line;
}

std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) {
    if (!text.empty()) text += ' ';
    text += a;
  }
  return text;
}

}  // namespace

std::string read_scrambler_options(const tree_options& options, settings& each) {
  if (std::string wrong = refused_scrambler_option(options.scrambler_args); !wrong.empty()) return wrong;
  if (std::string wrong = trial_parse(options.scrambler_args); !wrong.empty()) {
    return on_one_line("scrambler refuses the options " + joined(options.scrambler_args) + ": " + wrong);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("scrambler"));
  for (const std::string& a : options.scrambler_args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  each = settings();
  parse_options(static_cast<int>(argv.size()) - 1, argv.data(), each);
  if (options.maps && !each.scramble_symbols && !each.scramble_named_annot) {
    return "--maps writes the names that -scramble_symbols true or -scramble_named_annot true give, and neither "
           "is among the scrambler options";
  }
  return {};
}

std::string tree_usage() {
  return "Usage: scrambler-tree [options] SRC_DIR DST_DIR [--] [scrambler options]\n"
         "Scrambles every *.smt2 (.gz, .bz2, .xz, .zst) file under SRC_DIR into DST_DIR,\n"
         "at the same relative path, with the scrambler options given.\n"
         "  -j N, --jobs N        run N files at a time (default: one per processing unit)\n"
         "  --force               redo every file, also those up to date, with the options\n"
         "                        given, which DST_DIR/scrambler-tree.options then records\n"
         "  --unfold              one folder of query files per script (scrambler -unfold)\n"
         "  --maps                write NAME.map beside each output: the generated names of\n"
         "                        -scramble_symbols true (-scramble_named_annot true) and\n"
         "                        what each stands for\n"
         "  --core-dir CORES      cut each script by its own unsat core, the names file\n"
         "                        CORES/PATH/NAME.core of SRC_DIR/PATH/NAME.smt2\n"
         "  --core-ext EXT        the ending of those names files (default .core)\n"
         "  --core-missing keep   write a script without a names file uncut (the default,\n"
         "                        skip, logs it as no core and writes nothing)\n"
         "  --shard K/N           take only the K-th of N parts of the tree (by a hash of\n"
         "                        each path), so that N runs side by side split it\n"
         "  --follow-links        follow symbolic links to folders (a loop is logged)\n"
         "  --list, -0            only print the files a run would take, one a line\n"
         "                        (NUL-separated with -0), and write nothing\n"
         "  --delete-stale        remove the outputs in DST_DIR whose script is gone\n"
         "  --version             print the version and exit\n"
         "  -h, --help            this text\n"
         "Scrambler options follow DST_DIR or --; see scrambler-tree(1).\n";
}

}  // namespace scrambler
