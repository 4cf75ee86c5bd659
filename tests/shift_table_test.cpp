// Shift tables: the distances, both directions, with and without folding.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sjis/shift_table.h"
#include "tests/bytes.h"

namespace {

// In `entries`, a forward distance runs from a byte's last occurrence before the final position to
// that final position; a backward one runs from the first byte to the next occurrence. In "abdab"
// (m = 5), 'b' at index 1 gives 4 - 1 = 3 forward and 1 backward.
struct Case {
  std::string pattern;
  bool fold, backward;
  std::map<unsigned char, int32_t> entries;  // every other byte value has m
};

TEST(ShiftTable, Distances) {
  // Folded cases key on capitals alone, so 'a' itself must get m there. A one-byte pattern leaves
  // every entry at m = 1.
  const Case cases[] = {
      {"abdab", kExact, kForward, {{'a', 1}, {'b', 3}, {'d', 2}}},
      {"abdab", kExact, kBackward, {{'a', 3}, {'b', 1}, {'d', 2}}},
      {"aBdAb", kFold, kForward, {{'A', 1}, {'B', 3}, {'D', 2}}},
      {"aBdAb", kFold, kBackward, {{'A', 3}, {'B', 1}, {'D', 2}}},
      {"x", kExact, kForward, {}},
      {"x", kFold, kBackward, {}},
      {"\x82" "a", kFold, kForward, {{0x82, 1}}},
  };
  for (const Case &c : cases) {
    ShiftTable table;
    int32_t m = static_cast<int32_t>(c.pattern.size());
    ASSERT_TRUE(BuildShiftTable(&table, U(c.pattern), m, c.fold, c.backward));
    for (int b = 0; b < 256; b++) {
      auto it = c.entries.find(static_cast<unsigned char>(b));
      EXPECT_EQ(table.shifts[b], it == c.entries.end() ? m : it->second)
          << Hex(c.pattern) << (c.fold ? " folded" : "") << (c.backward ? " backward" : "")
          << " byte " << b;
    }
    // The folded copy exists only when folding, and freeing must leave the pointer null either
    // way.
    EXPECT_EQ(table.foldedPattern != nullptr, c.fold);
    FreeShiftTable(&table);
    EXPECT_EQ(table.foldedPattern, nullptr);
  }
}

// The final 'a' is the second byte of 82 61, yet becomes 'A', so the copy cannot tell 82 61 from
// 82 41.
TEST(ShiftTable, FoldedCopyFoldsEveryByteSecondBytesIncluded) {
  ShiftTable table;
  std::string pattern = "aBdAb\x82" "a";
  ASSERT_TRUE(BuildShiftTable(&table, U(pattern), 7, kFold, kForward));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(table.foldedPattern), 7), "ABDAB\x82" "A");
  FreeShiftTable(&table);
}

}  // namespace
