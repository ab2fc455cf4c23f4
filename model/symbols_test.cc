#include "model/symbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scrambler {
namespace {

TEST(SymbolPool, TextsAreHeldOnceWithTheKnownWordsAtTheirIds) {
  symbol_pool pool;
  EXPECT_EQ(pool.intern("assert"), word::assert_);
  EXPECT_EQ(pool.intern(":named"), word::named_keyword);
  const std::string texts[] = {"v1", "abcdefgh", "abcdefghi", std::string("a\0b", 3), "|a long quoted symbol|", ""};
  std::vector<symbol_id> ids;
  for (const std::string& t : texts) ids.push_back(pool.intern(t));
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(pool.intern(texts[i]), ids[i]);
    EXPECT_EQ(pool.find(texts[i]), ids[i]);
    EXPECT_EQ(pool.text(ids[i]), texts[i]);
  }
  EXPECT_EQ(pool.find("v2"), symbol_pool::no_symbol);
  EXPECT_EQ(pool.generated_number(pool.intern("x12")), 12u);
  EXPECT_EQ(pool.generated_number(pool.intern("x012")), 0u);
  EXPECT_FALSE(pool.plain(pool.intern("|it's|")));
}

TEST(SymbolPool, ForgottenSymbolsGiveTheirIdsToNewTexts) {
  symbol_pool pool;
  std::vector<symbol_id> ids;
  ids.reserve(5000);
  for (int i = 0; i < 5000; ++i) ids.push_back(pool.intern("name_number_" + std::to_string(i)));
  symbol_id short_one = pool.intern("k7");
  pool.set_binding(ids[10], short_one);
  std::vector<bool> keep(pool.size());
  for (int i = 0; i < 5000; i += 2) keep[ids[i]] = true;
  keep[short_one] = true;
  pool.forget_all_but(keep);

  for (int i = 0; i < 5000; ++i) {
    std::string text = "name_number_" + std::to_string(i);
    SCOPED_TRACE(text);
    EXPECT_EQ(pool.find(text), i % 2 == 0 ? ids[i] : symbol_pool::no_symbol);
    if (i % 2 == 0) {
      EXPECT_EQ(pool.text(ids[i]), text);
    }
  }
  EXPECT_EQ(pool.binding(ids[10]), short_one);
  std::string padded = std::string("name_number_10") + std::string(16, '\0');
  EXPECT_EQ(pool.intern_padded(std::string_view(padded.data(), 14)).binding, short_one);
  EXPECT_EQ(pool.find("assert"), word::assert_);
  size_t size = pool.size();
  symbol_id fresh = pool.intern("a fresh text");
  EXPECT_LT(fresh, size) << "a forgotten id is given to the new text";
  EXPECT_EQ(pool.text(fresh), "a fresh text");
}

}  // namespace
}  // namespace scrambler
