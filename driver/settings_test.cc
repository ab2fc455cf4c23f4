#include "driver/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace scrambler {
namespace {

TEST(Settings, ANumberIsAWholeDecimalNumeral) {
  struct {
    std::string text;
    std::optional<int> expected;
  } cases[] = {
      {"12", 12},
      {" \t+5", 5},
      {"-3", -3},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      // What a stream extraction would have read as a number.
      {"7x", {}},
      {"0x10", {}},
      {"0.5", {}},
      {"1e3", {}},
      {"5 ", {}},
      // No number at all, or one beyond 32 bits.
      {"", {}},
      {"  ", {}},
      {"+", {}},
      {"- 5", {}},
      {"2147483648", {}},
      {"4294967295", {}},
      {"99999999999999999999", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    EXPECT_EQ(read_whole_int(c.text), c.expected);
  }
}

bool parse(std::vector<std::string> args, settings& options) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return parse_options(static_cast<int>(args.size()), argv.data(), options);
}

TEST(Settings, OptionsApplyInTurn) {
  settings options;
  options.seed_value = 99;
  ASSERT_TRUE(parse({"scrambler",
                     "-seed",
                     "0",
                     "-seed",
                     "5",
                     "-sort",
                     "-term_annot",
                     "false",
                     "-unfold",
                     "out/p",
                     "-unfold_start",
                     "2",
                     "-unfold_end",
                     "3",
                     "-core",
                     "n.txt",
                     "-scramble_named_annot",
                     "true",
                     "-lift_named_annot",
                     "true"},
                    options));
  EXPECT_TRUE(options.no_scramble);
  EXPECT_EQ(options.seed_value, 5);
  EXPECT_TRUE(options.seed_given);
  EXPECT_TRUE(options.sort_commands);
  EXPECT_FALSE(options.keep_annotations);
  EXPECT_TRUE(options.unfold);
  EXPECT_EQ(options.unfold_pattern, "out/p");
  EXPECT_EQ(options.unfold_start, 2);
  EXPECT_EQ(options.unfold_end, 3);
  EXPECT_TRUE(options.create_core);
  EXPECT_EQ(options.core_file, "n.txt");
  EXPECT_TRUE(options.scramble_named_annot);
  EXPECT_TRUE(options.lift_named_annot);
}

TEST(SettingsDeathTest, BadArgumentsAreNamedBeforeTheHelpText) {
  struct {
    std::vector<std::string> args;
    std::string line;  // on standard error; the help text follows on standard output
  } cases[] = {
      {{"scrambler", "-seed"}, "Missing value for -seed"},
      {{"scrambler", "-term_annot", "TRUE"}, "Invalid value for -term_annot: TRUE [(]give true or false[)]"},
      {{"scrambler", "-unfold_start", "-1"}, "Invalid value for -unfold_start: -1 [(]give a whole number"},
      {{"scrambler", "-format", "xml"}, "Invalid value for -format: xml [(]give prolog or smt2[)]"},
      {{"scrambler", "input.smt2"}, "Unexpected argument: input[.]smt2 [(]the script is read from standard input[)]"},
      {{"scrambler", "-lift_named_annot", "1"}, "Invalid value for -lift_named_annot: 1 "},
      {{"scrambler", "-sort", "-Sort", "x"}, "Unknown option: -Sort"},
      // An argument may hold a line break; the line stays one.
      {{"scrambler", "-fo\no"}, "Unknown option: -fo\\\\no\n"},
      // Options that would do nothing.
      {{"scrambler", "-unfold_start", "2"}, "-unfold_start needs -unfold PATTERN: it picks the queries to unfold\n"},
      {{"scrambler", "-unfold_end", "2", "-batch", "l"}, "-unfold_end needs -unfold PATTERN"},
      {{"scrambler", "-symbol_map", "m", "-scramble_symbols", "false"},
       "-symbol_map needs -scramble_symbols true or -scramble_named_annot true: it lists the names they give\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    settings options;
    EXPECT_EXIT(parse(c.args, options), ::testing::ExitedWithCode(1), "^" + c.line);
  }
}

TEST(Settings, UnfoldBoundsAndTheSymbolMapGoWithTheirOptions) {
  settings options;
  EXPECT_TRUE(parse({"scrambler", "-unfold_end", "2", "-batch", "l", "-unfold", "-"}, options));
  EXPECT_TRUE(parse({"scrambler", "-symbol_map", "m", "-scramble_symbols", "true"}, options));
  settings named;
  EXPECT_TRUE(parse({"scrambler", "-scramble_named_annot", "true", "-symbol_map", "m"}, named));
}

TEST(SettingsDeathTest, AskedForHelpOrVersionEndsWell) {
  for (const char* asked : {"-help", "--help", "--version"}) {
    SCOPED_TRACE(asked);
    settings options;
    // What comes after is not looked at.
    EXPECT_EXIT(parse({"scrambler", "-seed", "1", asked, "-bogus"}, options), ::testing::ExitedWithCode(0), "^$");
    // Unless the text cannot be written.
    EXPECT_EXIT(
        {
          if (std::freopen("/dev/full", "w", stdout) == nullptr) std::abort();
          parse({"scrambler", asked}, options);
        },
        ::testing::ExitedWithCode(1), "^ERROR writing output: No space left on device\n$");
  }
}

TEST(Settings, RejectedSeedReturnsFalse) {
  for (const char* value : {"-3", "abc", ""}) {
    SCOPED_TRACE(value);
    settings options;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(parse({"scrambler", "-seed", value}, options));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("Invalid value for -seed: ") + value + "\n");
  }
  settings options;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(parse({"scrambler", "-seed", "1\r\n2"}, options));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Invalid value for -seed: 1\\r\\n2\n");
}

}  // namespace
}  // namespace scrambler
