// The character model: byte classes, folding, walks and the boundary test.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sjis/chars/boundaries.h"
#include "sjis/chars/model.h"
#include "sjis/simd/vector.h"
#include "sjis/units/long_walks.h"
#include "tests/support/bytes.h"
#include "tests/support/exact_buffer.h"

// 64-bit x86 and little-endian 64-bit ARM build the vector path, so that
// engine_test holds it and engine_plain_test the plain scan to the same
// cases; were the check in sjis/simd/vector.h to stop recognising such a target,
// both would test the plain scan, and every test would still pass.
#if !defined(QP_SEARCH_PLAIN) && \
    (defined(__x86_64__) || (defined(__aarch64__) && !defined(__ARM_BIG_ENDIAN)))
#if !QP_SEARCH_VECTOR
#error "this target has a vector unit, but the engine is built without the vector path"
#endif
#endif

TEST(CharModel, LeadBytesAreExactlyTheTwoRanges) {
  int count = 0;
  for (int b = 0; b < 256; b++) {
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(b)), lead) << b;
    EXPECT_EQ(CharWidth(static_cast<unsigned char>(b)), lead ? 2 : 1) << b;
    count += lead;
  }
  EXPECT_EQ(count, 60);
}

TEST(CharModel, OnlyAsciiLowercaseFolds) {
  for (int b = 0; b < 256; b++) {
    int want = (b >= 'a' && b <= 'z') ? b - 32 : b;
    EXPECT_EQ(FoldAscii(static_cast<unsigned char>(b)), want) << b;
  }
}

TEST(CharModel, CountChars) {
  // clang-format off
  struct Case { std::string text; int32_t chars; } cases[] = {
      {"", 0},
      {"a\x82\xA0" "b", 3},
      {"\x81\x81", 1},
      {"\x81\x81\x81", 2},  // the second a lone lead byte
      {"\x83" "a", 1},      // 0x61 as a second byte
      {"ab\x82", 3},
  };
  // clang-format on
  for (const Case &c : cases) {
    ExactBuffer text(c.text);
    EXPECT_EQ(CountChars(text.data(), text.size()), c.chars) << Hex(c.text);
  }
}

TEST(CharModel, SkipCharsStopsAtTheEndOrOnePastALoneLeadByte) {
  // clang-format off
  struct Case { std::string text; int32_t k; int64_t bytes; } cases[] = {
      {"ab\x82", 2, 2},  {"ab\x82", 3, 4}, {"ab\x82", 9, 4},  {"abc", 0, 0},
      {"abc", -1, 0},    {"abc", 9, 3},    {"a\x82\xA0" "b", 2, 3}, {"", 5, 0},
  };
  // clang-format on
  for (const Case &c : cases) {
    ExactBuffer text(c.text);
    EXPECT_EQ(SkipChars(text.data(), text.size(), c.k), c.bytes) << Hex(c.text) << " k=" << c.k;
  }
}

TEST(CharModel, IsCharBoundaryLooksOnlyAtTheLeadRunBefore) {
  // clang-format off
  struct Case { std::string text; std::vector<bool> boundary; } cases[] = {
      {"\x82\xA0\x82\xA0", {true, false, true, false, true}},
      {"\x81\x81\x81\x81", {true, false, true, false, true}},
      {"a\x81\x81" "b", {true, true, false, true, true}},
      {"a\x82", {true, true, false}},
  };
  // clang-format on
  for (const Case &c : cases) {
    ExactBuffer text(c.text);
    for (size_t p = 0; p < c.boundary.size(); p++)
      EXPECT_EQ(IsCharBoundary(text.data(), text.data() + p), c.boundary[p])
          << Hex(c.text) << " at " << p;
  }
}

TEST(CharModel, IsCharBoundaryNeverLooksBeforeTheRangeStart) {
  // 82 | 82 41: counted from the range start, 82 41 is one character, so 41
  // is a second byte; with the lead byte before the range it would not be.
  ExactBuffer text(std::string("\x82\x82\x41"));
  const unsigned char *s = text.data() + 1;
  EXPECT_TRUE(IsCharBoundary(s, s));
  EXPECT_FALSE(IsCharBoundary(s, s + 1));
  EXPECT_TRUE(IsCharBoundary(s, s + 2));
}

// The walks go 64 bytes at a time; they must give what a walk character by
// character gives, whatever the runs of lead bytes across the blocks, every
// byte value included, and at every length of tail.
TEST(CharModel, CountSkipAndFromTheEndAgreeWithACharacterWalk) {
  std::mt19937 rng(64);
  auto pick = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
  for (int round = 0; round < 3000; round++) {
    std::string text;
    size_t n = pick(400);
    while (text.size() < n) {
      unsigned run = 1 + pick(pick(3) == 0 ? 150 : 6);
      unsigned char b = static_cast<unsigned char>(pick(256));
      bool lead = pick(2) == 0;
      for (unsigned i = 0; i < run; i++) {
        unsigned char c = lead ? (pick(2) ? 0x81 + pick(0x1F) : 0xE0 + pick(0x1D)) : b;
        text += static_cast<char>(pick(4) ? c : pick(256));
      }
    }
    ExactBuffer buffer(text);
    std::vector<int64_t> after{0};  // after[i]: offset after i characters
    for (size_t p = 0; p < text.size();)
      after.push_back(static_cast<int64_t>(p += CharWidth(static_cast<unsigned char>(text[p]))));
    const int32_t chars = static_cast<int32_t>(after.size() - 1);
    ASSERT_EQ(CountChars(buffer.data(), buffer.size()), chars) << Hex(text);
    // Every prefix, so every tail length after the whole blocks, with and
    // without a second byte carried into it: the characters that begin
    // before q.
    for (int32_t q = 0; round % 8 == 0 && q < buffer.size(); q++) {
      int32_t starts = static_cast<int32_t>(
          // clang-format off
          std::lower_bound(after.begin(), after.end() - 1, static_cast<int64_t>(q)) - after.begin());
      // clang-format on
      ASSERT_EQ(CountChars(buffer.data(), q), starts) << q << " of " << Hex(text);
      for (int32_t k : {1, 2, 7, 31, 32, 33, 63, 64, 65}) {
        ASSERT_EQ(SkipChars(buffer.data(), q, k), after[std::min(k, starts)])
            << k << " in " << q << " of " << Hex(text);
        // Character k from the prefix's end, a lone lead byte included.
        ASSERT_EQ(CharStartFromEnd(buffer.data(), q, k), after[std::max(starts - k, 0)])
            << k << " from the end of " << q << " of " << Hex(text);
      }
    }
    // clang-format off
    for (int32_t k : {0, 1, chars / 2, chars - 1, chars, chars + 1, static_cast<int32_t>(pick(500))}) {
      // clang-format on
      if (k < 0) continue;
      int64_t want = after[std::min(k, chars)];
      ASSERT_EQ(SkipChars(buffer.data(), buffer.size(), k), want) << k << " in " << Hex(text);
      ASSERT_EQ(CharStartFromEnd(buffer.data(), buffer.size(), k),
                k > 0 ? after[std::max(chars - k, 0)] : buffer.size())
          << k << " from the end of " << Hex(text);
    }
  }
  // Every byte value in every position of a block.
  for (int b = 0; b < 256; b++) {
    std::string text(130, 'a');
    for (size_t at : {0, 15, 16, 63, 64, 65, 127, 129}) {
      std::string t = text;
      t[at] = static_cast<char>(b);
      ExactBuffer buffer(t);
      // clang-format off
      int32_t want = static_cast<int32_t>(t.size()) - (IsLeadByte(static_cast<unsigned char>(b)) && at + 1 < t.size() ? 1 : 0);
      // clang-format on
      ASSERT_EQ(CountChars(buffer.data(), buffer.size()), want) << b << " at " << at;
    }
  }
}
