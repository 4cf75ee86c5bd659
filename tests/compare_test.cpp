// The three comparators and their exact values.
#include <gtest/gtest.h>

#include <string>

#include "sjis/compare.h"
#include "tests/bytes.h"
#include "tests/exact_buffer.h"

namespace {

typedef int32_t (*Comparator)(const unsigned char *, int32_t, const unsigned char *, int32_t);

int32_t Compare(Comparator compare, const std::string &a, const std::string &b, size_t offsetA = 0,
                // clang-format off
            size_t offsetB = 0) {
  // clang-format on
  ExactBuffer x(a, offsetA), y(b, offsetB);
  return compare(x.data(), x.size(), y.data(), y.size());
}

TEST(CompareBytes, SignedByteDifferencesThenLengths) {
  // clang-format off
  struct Case { std::string a, b; int32_t want; } cases[] = {
      {"abcd", "abce", -1}, {"abcd", "bbcd", -1}, {"\x80", "\x7F", -255},
      {"\xF0", "\x10", -32}, {"\x05", "\x90", 117}, {"abc", "abcd", -1},
      {"abcd", "abc", 1},    {"", "", 0},           {"a", "A", 32},
      {"abcdefgh", "abcdXfgh", 13},
  };
  for (const Case &c : cases) EXPECT_EQ(Compare(CompareBytes, c.a, c.b), c.want) << Hex(c.a) << Hex(c.b);
  // clang-format on
}

TEST(CompareBytes, SameResultAtEveryPlacementInMemory) {
  // Long enough for several 8-byte groups and a tail, differing in each
  // position; and differing in every byte after it as well, where the first
  // difference still decides.
  const std::string base = "0123456789abcdefghijklmnop";
  for (size_t at = 0; at < base.size(); at++) {
    std::string other = base, later = base;
    other[at] = later[at] = static_cast<char>(0xC1);
    for (size_t j = at + 1; j < later.size(); j++) later[j] = static_cast<char>(0x01);
    int32_t want = static_cast<signed char>(base[at]) - static_cast<signed char>(0xC1);
    for (size_t oa = 0; oa < 4; oa++)
      for (size_t ob = 0; ob < 4; ob++) {
        EXPECT_EQ(Compare(CompareBytes, base, other, oa, ob), want) << at << " " << oa << " " << ob;
        EXPECT_EQ(Compare(CompareBytes, base, later, oa, ob), want) << at << " " << oa << " " << ob;
        // clang-format off
        EXPECT_EQ(Compare(CompareBytes, base.substr(0, at), base, oa, ob), -static_cast<int32_t>(base.size() - at));
        // clang-format on
      }
  }
}

TEST(CompareChars, FoldedAndTieBreakValues) {
  // clang-format off
  struct Case { std::string a, b; int32_t folded, tieBreak; } cases[] = {
      // clang-format on
      {"abc", "ABC", 0, -32},
      {"ABC", "abc", 0, 32},
      {"aB", "Ab", 0, -32},
      {"abc", "abd", -1, -1},
      {"abd", "ABC", 1, 1},
      {"abc", "ABCD", -1, -1},
      {"[", "{", -32, -32},
      {"a", "\xB1", 144, 144},
      {"\xB1", "a", -144, -144},
      {"\x82\x41", "\x83\x41", -256, -256},
      {"\x82\xA2", "\x83\xA2", -256, -256},
      {"\x82\xA2", "\x82\xA3", -1, -1},
      {"\x82\x61", "\x82\x41", 32, 32},
      {"a", "\x82\xA0", 32161, 32161},
      {"\xB1", "\x82\xB1", 32000, 32000},
      {"\x82\xB1", "\xB1", -32000, -32000},
      {"", "abc", -3, -3},
      {"x", "", 1, 1},
      {"", "", 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Compare(CompareCharsFolded, c.a, c.b), c.folded) << Hex(c.a) << Hex(c.b);
    EXPECT_EQ(Compare(CompareCharsWithTieBreak, c.a, c.b), c.tieBreak) << Hex(c.a) << Hex(c.b);
  }
}

TEST(CompareChars, MissingSecondByteOfALoneLeadByteCountsAsZero) {
  // clang-format off
  struct Case { std::string a, b; int32_t want; } cases[] = {
      {"a\x82", "a\x82", 0},            // both lone: equal
      {"a\x82", "A\x82\x00"_b, -1},       // as if followed by 0x00: equal values, then lengths
      {"a\x82", "a\x82\x01", -1},       // 0 against 1 in the second byte
      {"a\x82\x01", "a\x82", 1},
      {"\x82", "\x82\xA0", -160},
  };
  // clang-format on
  for (const Case &c : cases) {
    EXPECT_EQ(Compare(CompareCharsFolded, c.a, c.b), c.want) << Hex(c.a) << Hex(c.b);
    EXPECT_EQ(Compare(CompareCharsWithTieBreak, c.a, c.b), c.want) << Hex(c.a) << Hex(c.b);
  }
}

}  // namespace
