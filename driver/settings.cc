#include "driver/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "model/fail.h"

namespace scrambler {

namespace {

// Ends a run that writes only to standard output, the help or the version:
// with `status`, or, when that is 0 and the text could not be written
// (standard output on a full disk), with the error.
[[noreturn]] void end_after_writing(int status) {
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status == 0) {
    std::fprintf(stderr, "ERROR writing output: %s\n", std::strerror(errno));
    status = 1;
  }
  std::exit(status);
}

}  // namespace

void usage(const char* program, int status) {
  std::printf(
      "Syntax: %s [options] < input_file.smt2\n"
      "where options are:\n"
      "  -term_annot [true|false]\n"
      "  -seed n (if 0, no scrambling is performed)\n"
      "  -unfold PATTERN\n"
      "  -unfold_start N\n"
      "  -unfold_end N\n"
      "  -core NAMES_FILE\n"
      "  -scramble_named_annot [true|false]\n"
      "  -lift_named_annot [true|false]\n"
      "  -sort\n"
      "  -format [prolog|smt2]\n"
      "  -full_syntax [true|false]\n"
      "  -scramble_symbols [true|false]\n"
      "  -symbol_map FILE\n"
      "  -batch LIST\n",
      program);
  end_after_writing(status);
}

std::optional<int> read_whole_int(std::string_view text) {
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{std::numeric_limits<int>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

namespace {

// The options that take a value; -sort is the one that takes none.
constexpr std::string_view valued_options[] = {"-seed",
                                               "-term_annot",
                                               "-unfold",
                                               "-unfold_start",
                                               "-unfold_end",
                                               "-core",
                                               "-scramble_named_annot",
                                               "-lift_named_annot",
                                               "-format",
                                               "-full_syntax",
                                               "-scramble_symbols",
                                               "-symbol_map",
                                               "-batch"};

// Says on standard error what is wrong with an argument, then shows the
// help text (standard output, status 1).
[[noreturn]] void bad_argument(const char* program, const std::string& line) {
  std::fprintf(stderr, "%s\n", on_one_line(line).c_str());
  std::fflush(stderr);
  usage(program);
}

std::optional<int> read_count(const char* text) {
  std::optional<int> value = read_whole_int(text);
  if (value && *value < 0) return std::nullopt;
  return value;
}

bool read_bool(const char* program, std::string_view option, const char* text) {
  if (std::strcmp(text, "true") == 0) return true;
  if (std::strcmp(text, "false") == 0) return false;
  bad_argument(program, "Invalid value for " + std::string(option) + ": " + text + " (give true or false)");
}

}  // namespace

bool parse_options(int argc, char** argv, settings& options) {
  const char* program = argv[0];
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-sort") {
      options.sort_commands = true;
      continue;
    }
    if (arg == "-help" || arg == "--help") usage(program, 0);
    if (arg == "--version") {
      std::printf("scrambler %s\n", SCRAMBLER_VERSION);
      end_after_writing(0);
    }
    if (std::find(std::begin(valued_options), std::end(valued_options), arg) == std::end(valued_options)) {
      if (arg.empty()) bad_argument(program, "Unexpected empty argument");
      if (arg[0] != '-') {
        bad_argument(program, "Unexpected argument: " + std::string(arg) + " (the script is read from standard input)");
      }
      bad_argument(program, "Unknown option: " + std::string(arg));
    }
    if (i + 1 == argc) bad_argument(program, "Missing value for " + std::string(arg));
    const char* value = argv[++i];
    if (arg == "-seed") {
      std::optional<int> n = read_count(value);
      if (!n) {
        std::fprintf(stderr, "%s\n", on_one_line(std::string("Invalid value for -seed: ") + value).c_str());
        return false;
      }
      if (*n == 0) {
        options.no_scramble = true;
      } else {
        options.seed_value = *n;
        options.seed_given = true;
      }
    } else if (arg == "-term_annot") {
      options.keep_annotations = read_bool(program, arg, value);
    } else if (arg == "-unfold") {
      options.unfold = true;
      options.unfold_pattern = value;
    } else if (arg == "-unfold_start" || arg == "-unfold_end") {
      std::optional<int> n = read_count(value);
      if (!n) {
        bad_argument(program, "Invalid value for " + std::string(arg) + ": " + value +
                                  " (give a whole number from 0 to 2147483647)");
      }
      (arg == "-unfold_start" ? options.unfold_start : options.unfold_end) = *n;
    } else if (arg == "-core") {
      options.create_core = true;
      options.core_file = value;
    } else if (arg == "-scramble_named_annot") {
      options.scramble_named_annot = read_bool(program, arg, value);
    } else if (arg == "-lift_named_annot") {
      options.lift_named_annot = read_bool(program, arg, value);
    } else if (arg == "-full_syntax") {
      options.full_syntax = read_bool(program, arg, value);
    } else if (arg == "-scramble_symbols") {
      options.scramble_symbols = read_bool(program, arg, value);
    } else if (arg == "-symbol_map") {
      options.symbol_map = value;
    } else if (arg == "-batch") {
      options.batch = true;
      options.batch_list = value;
    } else if (std::strcmp(value, "prolog") == 0) {  // -format, the one left
      options.format = notation::prolog;
    } else if (std::strcmp(value, "smt2") == 0) {
      options.format = notation::smt2;
    } else {
      bad_argument(program, "Invalid value for -format: " + std::string(value) + " (give prolog or smt2)");
    }
  }
  // Each file of a batch unfolds into its own pattern, its OUTPUT.
  if (options.batch && options.unfold && options.unfold_pattern != "-") {
    bad_argument(program, "Under -batch, give -unfold -: each file's pattern is its OUTPUT from the list");
  }
  // Options that would do nothing are refused, not passed over.
  if (!options.unfold && (options.unfold_start != -1 || options.unfold_end != -1)) {
    bad_argument(program, std::string(options.unfold_start != -1 ? "-unfold_start" : "-unfold_end") +
                              " needs -unfold PATTERN: it picks the queries to unfold");
  }
  if (!options.symbol_map.empty() && !options.scramble_symbols && !options.scramble_named_annot) {
    bad_argument(
        program,
        "-symbol_map needs -scramble_symbols true or -scramble_named_annot true: it lists the names they give");
  }
  return true;
}

std::string clock_seed_note(const settings& options) {
  if (options.seed_given) return {};
  // -seed 0 alone draws nothing, but for the disguises of declared names.
  if (options.no_scramble) {
    if (!options.scramble_symbols) return {};
    return "scrambler: seeded from the clock with -seed 0 -seed " + std::to_string(options.seed_value) + "\n";
  }
  return "scrambler: seeded from the clock with -seed " + std::to_string(options.seed_value) + "\n";
}

}  // namespace scrambler
