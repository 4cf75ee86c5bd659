// Prepared patterns: the Horspool distances of the plain generator (built
// on every target, so tested on every one), both directions, with and
// without folding; the folded key; where the key lives.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sjis/search/shift_table.h"
#include "tests/support/bytes.h"

namespace {

struct Case {
  std::string pattern;
  Folding folding;
  Direction direction;
  std::map<unsigned char, int32_t> entries;  // every other byte value has m
};

TEST(ShiftTable, Distances) {
  constexpr Folding kExact = Folding::kExact, kFold = Folding::kAsciiFolded;
  constexpr Direction kForward = Direction::kForward, kBackward = Direction::kBackward;
  // clang-format off
  const Case cases[] = {
      {"abdab", kExact, kForward, {{'a', 1}, {'b', 3}, {'d', 2}}},
      {"abdab", kExact, kBackward, {{'a', 3}, {'b', 1}, {'d', 2}}},
      {"aBdAb", kFold, kForward, {{'A', 1}, {'B', 3}, {'D', 2}}},
      {"aBdAb", kFold, kBackward, {{'A', 3}, {'B', 1}, {'D', 2}}},
      {"x", kExact, kForward, {}},
      {"x", kFold, kBackward, {}},
      {"\x82" "a", kFold, kForward, {{0x82, 1}}},
  };
  // clang-format on
  for (const Case &c : cases) {
    int32_t shifts[256];
    int32_t m = static_cast<int32_t>(c.pattern.size());
    FillShifts(shifts, U(c.pattern), m, c.folding, c.direction);
    for (int b = 0; b < 256; b++) {
      auto it = c.entries.find(static_cast<unsigned char>(b));
      EXPECT_EQ(shifts[b], it == c.entries.end() ? m : it->second)
          << Hex(c.pattern) << (c.folding == kFold ? " folded" : "")
          << (c.direction == kBackward ? " backward" : "") << " byte " << b;
    }
  }
}

std::string Key(const ShiftTable &table) {
  return std::string(reinterpret_cast<const char *>(SearchKey(table)), table.length);
}

TEST(ShiftTable, FoldedKeyKeepsSecondBytesAndFoldsTheRest) {
  const struct {
    std::string pattern, key;
    // clang-format off
  } cases[] = {
      {"aBdAb\x82" "a", "ABDAB\x82" "a"},
      {"\x82\x82" "a", "\x82\x82" "A"},   // 82 82 is one character: the a begins the next
      {"\x82\x82\x82" "a", "\x82\x82\x82" "a"},
      {"a\x82", "A\x82"},                 // a lead byte at the end has no second byte
      {"\x88" "abc", "\x88" "aBC"},
  };
  // clang-format on
  for (const auto &c : cases) {
    ShiftTable table;
    ASSERT_TRUE(BuildShiftTable(&table, U(c.pattern), static_cast<int32_t>(c.pattern.size()),
                                kFindCharsFoldedBack));
    EXPECT_EQ(Key(table), c.key) << Hex(c.pattern);
    FreeShiftTable(&table);
  }
}

TEST(ShiftTable, KeyLivesInTheTableUpToItsInlineSizeAndOnTheHeapAbove) {
  for (int32_t m : {1, kInlineKeyBytes, kInlineKeyBytes + 1}) {
    const std::string pattern(static_cast<size_t>(m), 'q');
    for (const SearchKind &kind : {kFindChars, kFindCharsFolded}) {
      ShiftTable table;
      ASSERT_TRUE(BuildShiftTable(&table, U(pattern), m, kind));
      const bool folded = kind.folding == Folding::kAsciiFolded;
      EXPECT_EQ(table.heapKey != nullptr, folded && m > kInlineKeyBytes) << m;
      EXPECT_EQ(SearchKey(table) == U(pattern), !folded) << m;
      EXPECT_EQ(Key(table), folded ? std::string(pattern.size(), 'Q') : pattern) << m;
      FreeShiftTable(&table);
      EXPECT_EQ(table.heapKey, nullptr);
    }
  }
}

}  // namespace
