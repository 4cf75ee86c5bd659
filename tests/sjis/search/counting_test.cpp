// The character searches that count as they go, SearchCountingChars and
// SearchBackCountingChars, over regions of several chunks, against Search
// and CountChars: the occurrence found and the characters before it, with
// needles at the chunks' edges, after runs of lead bytes that carry a
// character across an edge, and longer than a chunk, on text that ends
// exactly at the end of its buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sjis/chars/model.h"
#include "sjis/search/search.h"
#include "sjis/units/long_walks.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/long_text.h"

namespace {

// Three chunks and more of text, made once for every test: a run of lead
// bytes of odd length up to a chunk's edge, so that the chunk ends in a lead
// byte that begins a character.
const std::string &Base() {
  static const std::string base = [] {
    std::mt19937 rng(99);
    std::string text = MakeText(rng, 3 * kCountChunk + 5000);
    text.replace(kCountChunk - 101, 101, std::string(101, '\x81'));
    return text;
  }();
  return base;
}

class SearchCounting : public ::testing::Test {
 protected:
  const std::string &base = Base();
  const std::string needle = "\x82\xA0needle\x7F/\x82\x5C";
  const int32_t m = static_cast<int32_t>(needle.size());
};

// Forward, from a region's start and from one and three characters in: the
// needle at and around each chunk's edge, as the region's last bytes, and
// absent.
TEST_F(SearchCounting, ForwardAgreesWithSearchAndCountChars) {
  std::vector<int64_t> offsets;
  for (int64_t edge : {int64_t{0}, int64_t{kCountChunk}, int64_t{2 * kCountChunk}})
    for (int64_t d : {-m - 1, -m, -1, 0, 1, 2, 40})
      if (edge + d >= 0) offsets.push_back(edge + d);
  offsets.push_back(static_cast<int64_t>(base.size()) - m);
  offsets.push_back(-1);  // absent
  for (const SearchKind &kind : {kFindChars, kFindCharsFolded}) {
    for (int64_t at : offsets) {
      std::string text = base;
      if (at >= 0) text.replace(static_cast<size_t>(at), needle.size(), needle);
      ExactBuffer buffer(text), find(needle);
      ShiftTable table;
      ASSERT_TRUE(BuildShiftTable(&table, find.data(), m, kind));
      const int32_t n = static_cast<int32_t>(text.size());
      for (int32_t from : {0, 1, 3}) {  // region starts on a character: skip that many
        const int32_t start = static_cast<int32_t>(SkipChars(buffer.data(), n, from));
        int32_t chars = -1;
        const unsigned char *got =
            SearchCountingChars(table, buffer.data() + start, n - start, &chars);
        const unsigned char *want = Search(table, buffer.data() + start, n - start);
        ASSERT_EQ(got, want) << "needle at " << at << " from " << start;
        ASSERT_EQ(chars, want ? CountChars(buffer.data() + start,
                                           static_cast<int32_t>(want - buffer.data() - start))
                              : 0)
            << "needle at " << at << " from " << start;
      }
      FreeShiftTable(&table);
    }
  }
}

// Backward, as the backward methods search: from the start of the k-th
// character from the end down, with needles at the chunks' edges below
// it; the characters counted from the occurrence up to that start.
TEST_F(SearchCounting, BackwardAgreesWithSearchAndCountChars) {
  for (const SearchKind &kind : {kFindCharsBack, kFindCharsFoldedBack}) {
    ExactBuffer plain(base);
    for (int32_t k : {1, 2000}) {
      const int32_t n = static_cast<int32_t>(base.size());
      const int32_t limit = CharStartFromEnd(plain.data(), n, k);
      std::vector<int64_t> below = {-1};
      for (int64_t edge :
           {int64_t{limit}, int64_t{limit} - kCountChunk, int64_t{limit} - 2 * kCountChunk})
        for (int64_t d : {-m - 1, -m, -1, 0, 1, 2, 40})
          if (edge + d >= 0 && edge + d + m <= n) below.push_back(edge + d);
      below.push_back(0);
      for (int64_t at : below) {
        std::string text = base;
        if (at >= 0) text.replace(static_cast<size_t>(at), needle.size(), needle);
        ExactBuffer buffer(text), find(needle);
        ShiftTable table;
        ASSERT_TRUE(BuildShiftTable(&table, find.data(), m, kind));
        const int32_t b = CharStartFromEnd(buffer.data(), n, k);
        const int32_t L = std::min(b + m, n);
        int32_t chars = -1;
        const unsigned char *got = SearchBackCountingChars(table, buffer.data(), L, b, &chars);
        const unsigned char *want = Search(table, buffer.data(), L);
        ASSERT_EQ(got, want) << "needle at " << at << " below " << b;
        ASSERT_EQ(chars,
                  want ? CountChars(want, static_cast<int32_t>(buffer.data() + b - want)) : 0)
            << "needle at " << at << " below " << b;
        FreeShiftTable(&table);
      }
    }
  }
}

// Regions that end where the windows left after one or two chunks are
// about one chunk's: the needle at the very end, or nowhere.
TEST_F(SearchCounting, RegionsWithAboutOneChunkOfWindowsLeft) {
  for (const SearchKind &kind : {kFindChars, kFindCharsFolded}) {
    for (int64_t chunks : {1, 2}) {
      for (int64_t d = -2; d <= 2; d++) {
        const size_t L = static_cast<size_t>((chunks + 1) * kCountChunk + m - 1 + d);
        for (bool planted : {true, false}) {
          std::string text = base.substr(0, L);
          // After a byte that is no lead byte, so that it begins a character.
          if (planted) text.replace(L - needle.size() - 1, needle.size() + 1, "x" + needle);
          ExactBuffer buffer(text), find(needle);
          ShiftTable table;
          ASSERT_TRUE(BuildShiftTable(&table, find.data(), m, kind));
          int32_t chars = -1;
          const unsigned char *want = Search(table, buffer.data(), buffer.size());
          ASSERT_EQ(want != nullptr, planted) << L;
          EXPECT_EQ(SearchCountingChars(table, buffer.data(), buffer.size(), &chars), want) << L;
          EXPECT_EQ(
              chars,
              want ? CountChars(buffer.data(), static_cast<int32_t>(want - buffer.data())) : 0)
              << L;
          FreeShiftTable(&table);
        }
      }
    }
  }
}

// A needle of 5000 bytes, whose chunks hold 64 times that, cut from the
// text where it crosses the first chunk's edge and where it ends at the
// second's; the cuts begin on a character.
TEST_F(SearchCounting, ANeedleOfThousandsOfBytesAcrossTheChunksEdges) {
  ExactBuffer buffer(base);
  const int32_t n = static_cast<int32_t>(base.size());
  for (int64_t cut : {64 * 5000 - 2500, 2 * 64 * 5000 - 5000}) {
    const int32_t at = static_cast<int32_t>(
        SkipChars(buffer.data(), n, CountChars(buffer.data(), static_cast<int32_t>(cut))));
    ExactBuffer find(base.substr(static_cast<size_t>(at), 5000));
    ShiftTable table;
    ASSERT_TRUE(BuildShiftTable(&table, find.data(), 5000, kFindChars));
    int32_t chars = -1;
    const unsigned char *want = Search(table, buffer.data(), n);
    ASSERT_EQ(want, buffer.data() + at);
    EXPECT_EQ(SearchCountingChars(table, buffer.data(), n, &chars), want);
    EXPECT_EQ(chars, CountChars(buffer.data(), at));
    FreeShiftTable(&table);
  }
}

// Regions just past one chunk, within a needle's length of it, ending at
// the end of their buffer: the needle absent and as their last bytes.
// The chunk's search must read no byte past the region.
TEST_F(SearchCounting, RegionsJustPastOneChunkReadNothingBeyondThem) {
  for (int32_t over : {1, m - 1, m, m + 1}) {
    for (bool last : {false, true}) {
      std::string text = base.substr(0, static_cast<size_t>(kCountChunk + over));
      if (last) text.replace(text.size() - needle.size(), needle.size(), needle);
      ExactBuffer region(text), find(needle);
      ShiftTable table;
      ASSERT_TRUE(BuildShiftTable(&table, find.data(), m, kFindChars));
      const int32_t size = static_cast<int32_t>(text.size());
      const unsigned char *want = Search(table, region.data(), size);
      int32_t chars = -1;
      EXPECT_EQ(SearchCountingChars(table, region.data(), size, &chars), want) << over;
      EXPECT_EQ(chars,
                want ? CountChars(region.data(), static_cast<int32_t>(want - region.data())) : 0)
          << over;
      FreeShiftTable(&table);
    }
  }
}

// A needle longer than a chunk, cut from the text itself.
TEST_F(SearchCounting, ANeedleLongerThanAChunk) {
  ExactBuffer buffer(base);
  const int32_t n = static_cast<int32_t>(base.size());
  const int32_t from = static_cast<int32_t>(SkipChars(buffer.data(), n, 700));
  const std::string longNeedle = base.substr(static_cast<size_t>(from), kCountChunk + 3000);
  ExactBuffer find(longNeedle);
  ShiftTable table;
  ASSERT_TRUE(BuildShiftTable(&table, find.data(), find.size(), kFindChars));
  int32_t chars = -1;
  const unsigned char *want = Search(table, buffer.data(), n);
  ASSERT_NE(want, nullptr);
  EXPECT_EQ(SearchCountingChars(table, buffer.data(), n, &chars), want);
  EXPECT_EQ(chars, CountChars(buffer.data(), static_cast<int32_t>(want - buffer.data())));
  FreeShiftTable(&table);
}

}  // namespace
