// The three comparators and their exact values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/model.h"
#include "sjis/chars/model.h"
#include "sjis/compare/compare.h"
#include "tests/support/bytes.h"
#include "tests/support/exact_buffer.h"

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

TEST(CompareChars, CaseTrapsAcrossBlocks) {
  // Each beyond the 64 bytes that a block of the comparison holds, where
  // the bytes before it differ in case only.
  const std::string lower(70, 'x'), upper(70, 'X');
  // clang-format off
  struct Case { std::string a, b; int32_t folded, tieBreak; } cases[] = {
      {lower, upper, 0, -32},                                  // folded-equal blocks: the first case decides
      {lower + "a", upper + "B", -1, -1},                      // a value difference beyond them
      {upper + "x\x83\x61", lower + "X\x83\x41", 32, 32},    // a letter as second byte, compared unfolded
      {upper + "x\x83\x61", lower + "X\x83\x61", 0, 32},
      {lower + "\x83", upper + "\x83\x01", -1, -1},            // a lone lead byte's missing second byte is 0
      {lower + "\x83", upper + "\x83\x00"_b, -1, -1},
  };
  // clang-format on
  for (const Case &c : cases) {
    EXPECT_EQ(Compare(CompareCharsFolded, c.a, c.b), c.folded) << Hex(c.a) << Hex(c.b);
    EXPECT_EQ(Compare(CompareCharsWithTieBreak, c.a, c.b), c.tieBreak) << Hex(c.a) << Hex(c.b);
  }
}

// Texts around the comparisons' block edges (16 and 64 bytes) whose second
// text differs from the first at one offset, each offset in turn: in the
// case of a letter (a second byte's too), in another byte value, or by
// ending there (on a lone lead byte too).  Before that offset the second
// text differs in letter case alone: on none of the one-byte characters,
// on every one or every third, on every one of the first 60 bytes only, or
// on the first and on every one from the 64th byte on.
// Each text also begins with 0 to 11 letters more, so that the block edges
// of the comparison, which follow the first case difference, meet every
// byte of the texts' repeating parts.  Every comparator against the
// reference model, in both orders.
TEST(Compare, EveryDifferenceAtEveryOffsetAgreesWithTheModel) {
  // Letters only; letters and two-byte characters whose second byte is a
  // letter or a lead-byte value; letters, then a run of lead bytes that
  // crosses the edges, then letters.
  std::string letters, mixed, leadRun = "abcdefghijklmnopqrst" + std::string(140, '\x88');
  for (int i = 0; letters.size() < 150; i++)
    letters += static_cast<char>((i % 2 ? 'a' : 'Q') + i % 7);
  while (mixed.size() < 150) mixed += "ab\x83\x61Z\x88\x9F\x88\x9F\x82\xA0y";
  leadRun += "abcdefghij";
  // `text` with the case of every `step`-th one-byte letter before `end`
  // turned (none for step 0), but for those after the first one and before
  // the byte `gap`.
  struct Before {
    size_t step, end, gap;
  };
  auto turned = [](std::string text, size_t end, const Before &b) {
    for (size_t i = 0, k = 0; i < std::min(end, b.end) && b.step;
         i += CharWidth(static_cast<unsigned char>(text[i]))) {
      const char c = static_cast<char>(text[i] | 0x20);
      if (c < 'a' || c > 'z' || (k > 0 && i < b.gap)) continue;
      if (k++ % b.step == 0) text[i] ^= 0x20;
    }
    return text;
  };
  const Comparator comparators[] = {CompareBytes, CompareCharsWithTieBreak, CompareCharsFolded};
  const Before befores[] = {
      {0, 0, 0}, {1, SIZE_MAX, 0}, {3, SIZE_MAX, 0}, {1, 60, 0}, {1, SIZE_MAX, 64}};
  for (const std::string &repeating : {letters, mixed, leadRun}) {
    for (size_t shift = 0; shift < 12; shift++) {
      const std::string base = std::string(shift, 'k') + repeating;
      for (const Before &b : befores) {
        for (size_t at = 0; at < base.size(); at++) {
          const std::string before = turned(base, at, b);
          std::string caseAt = before, byteAt = before;
          caseAt[at] ^= 0x20;  // a case difference, or another byte where it is no letter
          byteAt[at] = static_cast<char>(byteAt[at] + 1);
          for (const std::string &other :
               {caseAt, byteAt, byteAt.substr(0, at + 1), before.substr(0, at), before}) {
            for (int32_t mode = 0; mode < 3; mode++) {
              const int32_t there = Compare(comparators[mode], base, other);
              const int32_t back = Compare(comparators[mode], other, base);
              if (there == model::StrComp(base, other, mode) &&
                  back == model::StrComp(other, base, mode))
                continue;
              ADD_FAILURE() << "mode " << mode << " at " << at << " step " << b.step << ": "
                            << Hex(base) << " against " << Hex(other) << ": " << there << ", back "
                            << back;
            }
          }
        }
      }
    }
  }
}

// Texts long enough for the chosen unit's block skip, which takes over
// after the first 16 bytes agree (mode 0, and modes 1 and 2 up to their
// first difference) and after a block of 64 that agrees past a first case
// difference (modes 1 and 2): a difference at every offset around the
// skip's blocks of 128 and 64 bytes and near the end, the texts equal
// before it or differing in the case of their first letter; on mixed text,
// and on text of period 16, where a block compared with the wrong bytes of
// the text agrees.
TEST(Compare, LongTextsAgreeWithTheModelWhereverTheyDiffer) {
  std::string mixed, periodic;
  while (mixed.size() < 900) mixed += "ab\x83\x61Z\x88\x9F\x88\x9F\x82\xA0y the /";
  mixed.resize(900);
  while (periodic.size() < 900) periodic += "a0123456789bcdeF";
  periodic.resize(900);
  const Comparator comparators[] = {CompareBytes, CompareCharsWithTieBreak, CompareCharsFolded};
  for (const std::string &base : {mixed, periodic})
    for (const bool turnedFirst : {false, true}) {
      const std::string before = turnedFirst ? "A" + base.substr(1) : base;
      for (size_t at = 200; at < base.size(); at += at < 560 || at > 860 ? 1 : 37) {
        std::string caseAt = before, byteAt = before;
        caseAt[at] ^= 0x20;
        byteAt[at] = static_cast<char>(byteAt[at] + 1);
        for (const std::string &other : {caseAt, byteAt, before.substr(0, at)})
          for (int32_t mode = 0; mode < 3; mode++) {
            ASSERT_EQ(Compare(comparators[mode], base, other), model::StrComp(base, other, mode))
                << "mode " << mode << " at " << at << (turnedFirst ? ", first letter turned" : "");
            ASSERT_EQ(Compare(comparators[mode], other, base), model::StrComp(other, base, mode))
                << "mode " << mode << " at " << at << (turnedFirst ? ", first letter turned" : "");
          }
      }
    }
}

}  // namespace
