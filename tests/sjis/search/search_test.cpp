// The six searches: the cases that show each rule, then every search against
// a naive oracle on random Shift_JIS-shaped text that ends exactly at the end
// of its buffer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sjis/chars/model.h"
#include "sjis/search/search.h"
#include "tests/support/bytes.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/search_families.h"

namespace {

enum Kind { kBytes, kChars, kFolded };
constexpr Direction kForward = Direction::kForward, kBackward = Direction::kBackward;

const SearchKind &Row(Kind kind, Direction direction) {
  static const SearchKind forward[] = {kFindBytes, kFindChars, kFindCharsFolded};
  static const SearchKind back[] = {kFindBytesBack, kFindCharsBack, kFindCharsFoldedBack};
  return direction == kForward ? forward[kind] : back[kind];
}

// "CharsFoldedBack" and the like, for failure messages.
std::string Name(Kind kind, Direction direction) {
  static const char *const names[] = {"Bytes", "Chars", "CharsFolded"};
  return std::string(names[kind]) + (direction == kForward ? "" : "Back");
}

// Offset of the occurrence found in `region`, or -1.  `before` bytes precede
// the region in memory, to show that the searches never look at them.
int Find(Kind kind, Direction direction, const std::string &region, const std::string &pattern,
         const std::string &before = "") {
  ExactBuffer text(before + region), find(pattern);
  ShiftTable table;
  EXPECT_TRUE(BuildShiftTable(&table, find.data(), find.size(), Row(kind, direction)));
  const unsigned char *start = text.data() + before.size();
  const unsigned char *found = Search(table, start, static_cast<int32_t>(region.size()));
  FreeShiftTable(&table);
  if (!found) return -1;
  // Never an occurrence that begins before the region (in `before`) or
  // ends after it.
  EXPECT_TRUE(found >= start && found + pattern.size() <= start + region.size())
      << "found at " << found - start << " of " << region.size();
  return static_cast<int>(found - start);
}

struct Case {
  Kind kind;
  std::string region, pattern;
  int want;
  std::string before = "";
};

void Check(const Case &c, Direction direction) {
  EXPECT_EQ(Find(c.kind, direction, c.region, c.pattern, c.before), c.want)
      << Name(c.kind, direction) << " of " << Hex(c.pattern) << " in " << Hex(c.region);
}

TEST(SearchForward, Cases) {
  // clang-format off
  const Case cases[] = {
      {kBytes, "xxabcab", "ab", 2},
      {kBytes, "\x82\xA0\xA0", "\xA0\xA0", 1},  // may begin on a second byte
      {kBytes, "abc", "abcd", -1},
      {kChars, "\x82\x41\x41", "\x41", 2},
      {kChars, "\x82\x41\x41", "\x41\x41", -1},  // only at 1, a second byte; then no room
      {kChars, "\x82\x82\x82\x41", "\x41", -1},
      {kChars, "\x82\x82\x82\x41", "\x82\x41", 2},
      {kChars, "\x82\x82\x82\x41", "\x82", 0},
      {kChars, "\x41\x41", "\x41", 0, "\x82"},  // the region start is a boundary
      {kFolded, "xxHeLLo world", "hello", 2},
      {kFolded, "\x82" "aabc", "\x82" "Aab", -1},  // second bytes are not folded
      {kFolded, "\x82" "aabc", "\x82" "aAB", 0},
      {kFolded, "\x82" "aa", "A", 2},
      {kFolded, "\x82" "a", "a", -1},
      {kFolded, "\x82\x82\x82\x41" "b", "B", 4},
      {kFolded, "x\x82\xA0", "A", -1},
      {kFolded, "ab\x82", "\x82", -1},  // a lone lead byte is never found
      {kFolded, "xxAb", "aB", 2},
      {kFolded, "x\x82\xA0", "\x82\xA0", 1},
      {kFolded, "\x82" "a", "\x82" "A", -1},
      {kFolded, "Z\xB1", "A\xB1", -1},
      {kFolded, "X\xB2", "\xB1\xB2", -1},
      {kFolded, "A\x83\x43", "\x83\x41", -1},
      {kFolded, "xA", "A\x41", -1},  // would reach beyond the region
      {kFolded, "x\x82\xA0", "x\x82", 0},  // a trailing lead byte matches a character's lead
      {kFolded, "ab\x82\xA0", "ab\x82", 0},
      {kFolded, "ab\x82", "ab\x82", 0},
  };
  // clang-format on
  for (const Case &c : cases) Check(c, kForward);
}

TEST(SearchForward, OneTableServesRepeatedSearches) {
  ExactBuffer text(std::string("a,b,,c")), comma(std::string(","));
  ShiftTable table;
  ASSERT_TRUE(BuildShiftTable(&table, comma.data(), 1, kFindCharsFolded));
  std::vector<int> offsets;
  const unsigned char *at = text.data(), *end = text.data() + text.size();
  while (const unsigned char *found = Search(table, at, static_cast<int32_t>(end - at))) {
    offsets.push_back(static_cast<int>(found - text.data()));
    at = found + 1;
  }
  FreeShiftTable(&table);
  EXPECT_EQ(offsets, (std::vector<int>{1, 3, 4}));
}

TEST(SearchBackward, Cases) {
  // clang-format off
  const Case cases[] = {
      {kBytes, "ab", "abc", -1},
      {kBytes, "abc", "abc", 0},
      {kBytes, "abcabc", "abc", 3},
      {kBytes, "abcab", "abc", 0},
      {kBytes, "AAAAA\x83\x41" "b", "A", 6},
      {kChars, "AAAAA\x83\x41" "b", "A", 4},
      {kFolded, "AAAAA\x83\x41" "b", "a", 4},
      {kBytes, "xyAzzzzz\x83\x41" "b", "A", 9},
      {kChars, "xyAzzzzz\x83\x41" "b", "A", 2},
      {kFolded, "xyAzzzzz\x83\x41" "b", "A", 2},
      {kChars, "\x82\x82\x41", "\x41", 2},
      {kFolded, "\x82\x82\x41", "\x41", 2},
      {kChars, "\x41\x82\x41", "\x41", 0},
      {kFolded, "\x41\x82\x41", "\x41", 0},
      {kChars, "\x82\x82\x82\x41", "\x41", -1},
      {kFolded, "\x82\x82\x82\x41", "\x41", -1},
      {kChars, "Abc", "A", 0, "\x82"},
      {kFolded, "Abc", "A", 0, "\x82"},
      {kFolded, "\x82" "ab", "\x82" "Ab", -1},
      {kFolded, "\x82" "ab", "\x82" "aB", 0},
      {kFolded, "Hello World hello", "HELLO", 12},
  };
  // clang-format on
  for (const Case &c : cases) Check(c, kBackward);
}

// The oracle: walk the region's characters (every byte, for kBytes) and
// compare at each, the simplest reading of what each search finds.
bool MatchesAt(Kind kind, Direction direction, const std::string &r, size_t c,
               const std::string &p) {
  if (c + p.size() > r.size()) return false;
  if (kind != kFolded) return r.compare(c, p.size(), p) == 0;
  // The forward walk for one byte steps over two-byte characters unread, so
  // a lone lead byte is never found forward; backward it matches the lead
  // byte of a character, its missing second byte counting as 0.
  if (direction == kForward && p.size() == 1 && IsLeadByte(static_cast<unsigned char>(p[0])))
    return false;
  for (size_t i = 0; i < p.size();) {
    unsigned char t = static_cast<unsigned char>(r[c + i]), q = static_cast<unsigned char>(p[i]);
    if (IsLeadByte(t)) {
      // Exact; a second byte missing from both (the pattern's end) counts as 0.
      if (q != t || (i + 1 < p.size() && p[i + 1] != r[c + i + 1])) return false;
      i += 2;
    } else {
      if (FoldAscii(q) != FoldAscii(t)) return false;
      i += 1;
    }
  }
  return true;
}

int Oracle(Kind kind, Direction direction, const std::string &r, const std::string &p) {
  int found = -1;
  for (size_t c = 0; c < r.size();) {
    if (MatchesAt(kind, direction, r, c, p)) {
      found = static_cast<int>(c);
      if (direction == kForward) break;
    }
    c += kind == kBytes ? 1 : static_cast<size_t>(CharWidth(static_cast<unsigned char>(r[c])));
  }
  return found;
}

// Every kind in both directions on one region against the oracle, `before`
// as for Find; a failure names the search, the pattern and the region.
::testing::AssertionResult AllAgreeWithTheOracle(const std::string &region,
                                                 const std::string &pattern,
                                                 const std::string &before = "") {
  for (Kind kind : {kBytes, kChars, kFolded})
    for (Direction direction : {kForward, kBackward}) {
      const int got = Find(kind, direction, region, pattern, before);
      const int want = Oracle(kind, direction, region, pattern);
      if (got != want)
        return ::testing::AssertionFailure()
               << Name(kind, direction) << " of " << Hex(pattern) << " in " << Hex(region)
               << (before.empty() ? "" : " after " + Hex(before)) << ": " << got << ", not "
               << want;
    }
  return ::testing::AssertionSuccess();
}

TEST(Search, AgreesWithTheOracleOnRandomText) {
  // Lead bytes at both ends of their ranges, the second-byte traps, letters
  // in both cases, katakana, and the bytes next to the lead ranges.
  // clang-format off
  const unsigned char alphabet[] = {0x81, 0x82, 0x9F, 0xE0, 0xFC, 0x40, 0x5C, 0x7F, 0x80,
                                    0xA0, 0xB1, 0xDF, 0xFD, 'a',  'A',  'b',  'B',  'z',
                                    'Z',  '[',  '{',  ',',  0x00};
  // clang-format on
  std::mt19937 rng(20261222);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  for (int round = 0; round < 20000; round++) {
    std::string region;
    size_t n = pick(24);
    for (size_t i = 0; i < n; i++) region += static_cast<char>(alphabet[pick(sizeof alphabet)]);
    std::string pattern;
    if (n > 0 && pick(4) != 0) {
      size_t at = pick(n), len = 1 + pick(std::min<size_t>(n - at, 6));
      pattern = region.substr(at, len);
      if (pick(3) == 0) pattern[pick(len)] = static_cast<char>(alphabet[pick(sizeof alphabet)]);
      if (pick(3) == 0)
        for (char &ch : pattern) ch = static_cast<char>(FoldAscii(static_cast<unsigned char>(ch)));
    } else {
      size_t len = 1 + pick(4);
      // clang-format off
      for (size_t i = 0; i < len; i++) pattern += static_cast<char>(alphabet[pick(sizeof alphabet)]);
      // clang-format on
    }
    ASSERT_TRUE(AllAgreeWithTheOracle(region, pattern));
  }
}

// Long regions made of the inputs that stress the fast paths: runs of
// lead-byte values (one value, or two that pair up as 88 9F does), runs of a
// letter in both cases, and stretches of mixed bytes; patterns cut from the
// region, altered, or taken from the runs so that they match at every other
// offset.  Long enough for the 16-window filter to work on whole blocks, and
// with every length of tail behind them.
TEST(Search, AgreesWithTheOracleOnLongRunsOfLeadBytes) {
  const unsigned char leads[] = {0x81, 0x88, 0x9F, 0xE0, 0xFC};
  const unsigned char mixed[] = {0x82, 0x9F, 0x88, 0xA0, 0x41, 0x61, 'b', 'B', 0x5C, 0x00, 0xDF};
  std::mt19937 rng(6);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  for (int round = 0; round < 4000; round++) {
    std::string region;
    size_t target = pick(300);
    while (region.size() < target) {
      size_t run = 1 + pick(pick(4) == 0 ? 80 : 12);
      switch (pick(4)) {
        case 0: region.append(run, static_cast<char>(leads[pick(sizeof leads)])); break;
        case 1:
          for (size_t i = 0; i < run; i++) region += static_cast<char>(i % 2 ? 0x9F : 0x88);
          break;
        case 2:
          for (size_t i = 0; i < run; i++) region += pick(8) ? 'a' : 'A';
          break;
        default:
          for (size_t i = 0; i < run; i++) region += static_cast<char>(mixed[pick(sizeof mixed)]);
      }
    }
    std::string pattern;
    switch (pick(4)) {
      case 0: pattern = std::string("\x9F\x88\x9F\x88\x9F", 1 + pick(5)); break;
      case 1: pattern = std::string(pick(20), 'a') + "b" + std::string(pick(3), 'a'); break;
      default:
        if (region.empty()) {
          pattern = "a";
        } else {
          size_t at = pick(region.size());
          pattern = region.substr(at, 1 + pick(std::min<size_t>(region.size() - at, 24)));
          // clang-format off
          if (pick(3) == 0) pattern[pick(pattern.size())] = static_cast<char>(mixed[pick(sizeof mixed)]);
          // clang-format on
        }
    }
    const std::string before(pick(3), static_cast<char>(0x88));
    ASSERT_TRUE(AllAgreeWithTheOracle(region, pattern, before));
  }
}

// The families of tests/support/search_families.h, each with no occurrence, and
// with one planted at offsets near the 16- and 32-window block edges and at
// either end of the region; and with one cut by the region's start, its
// first byte the byte before the region, which no search may take.
TEST(Search, FinishesWithTwoWayAndAgreesWithTheOracle) {
  for (size_t k : {size_t{20}, size_t{150}}) {
    for (const Family &f : Families(k)) {
      const size_t n = 8 * f.pattern.size() + 67;
      const std::string base = Repeat(f.unit, n);
      const std::string cut = f.pattern.substr(1) + base.substr(f.pattern.size() - 1);
      ASSERT_TRUE(AllAgreeWithTheOracle(cut, f.pattern, f.pattern.substr(0, 1))) << f.name;
      std::vector<std::string> regions = {base};
      const size_t w = f.planted.size();
      const size_t offsets[] = {0, 1, 15, 16, 17, 31, 32, 33, n / 2, n / 2 + 1, n - w - 1, n - w};
      for (size_t at : offsets) {
        std::string region = base;
        region.replace(at, w, f.planted);
        regions.push_back(region);
      }
      for (const std::string &region : regions)
        for (const std::string &before : {std::string(), std::string("\x88")})
          ASSERT_TRUE(AllAgreeWithTheOracle(region, f.pattern, before)) << f.name << ", k " << k;
    }
  }
}

// Regions long enough for the chosen unit's window filter (every byte the
// filter tests, 32 or 16 windows at a time), with the occurrence planted
// around the block edges of 16, 32 and 64 windows from either end and on
// the region's ends, and once more after a lead byte, where it begins on a
// second byte and a character search must turn it away.  Keys whose first
// or last byte is a lead byte or 0x5C (the second-byte value that is an
// ASCII character), letters in both cases, and a key whose rarest byte
// lies in its middle.  The text holds the keys' bytes everywhere, so that
// the filter passes many windows.
TEST(Search, LongRegionsAgreeWithTheOracleAtBlockEdges) {
  const std::string unit =
      "\x82\x5C"
      "ab\x5C\x88\x9F"
      "A \x83\x41"
      "z\x81";
  const std::string base = Repeat(unit, 700);
  const std::string keys[] = {
      "\x82\x5C"
      "a",
      "\x5C\x88\x9F",
      "b\x5C",
      "\x88\x9F"
      "A",
      "\x9F"
      "A \x83",
      "aB\x5C\x88\x9F"
      "a \x83\x41z\x81\x82",
      "A \x7F\x83",
      "\x5C"};
  for (const std::string &key : keys) {
    const size_t n = base.size(), m = key.size();
    std::vector<size_t> offsets;
    for (size_t e : {size_t{0}, size_t{16}, size_t{32}, size_t{64}, size_t{96}, size_t{128}})
      for (size_t d : {e, e + 1, e + 15, e + 31, e + 63})
        if (d + m <= n) {
          offsets.push_back(d);
          offsets.push_back(n - m - d);
        }
    for (size_t at : offsets) {
      std::string region = base;
      region.replace(at, m, key);
      ASSERT_TRUE(AllAgreeWithTheOracle(region, key)) << "at " << at;
      if (at > 0) {
        region[at - 1] = '\x88';  // now on a second byte
        ASSERT_TRUE(AllAgreeWithTheOracle(region, key)) << "after a lead byte at " << at;
      }
    }
    ASSERT_TRUE(AllAgreeWithTheOracle(base, key));
  }
}

// Long keys, whose windows the rule compares eight bytes at a time (folded
// first for the folded searches): each ASCII byte against the one that
// differs from it in the case bit alone, at every place of a word.  Only a
// letter's other case is the same letter: '@' and '`', '[' and '{', '_' and
// DEL, a control byte and the byte 0x20 above it are not.
TEST(Search, FoldsLettersAloneAtEveryPlaceOfAWord) {
  const std::string key = "0123456789012345";  // two words
  for (int b = 0; b < 0x80; b++) {
    for (size_t at = 0; at < key.size(); at++) {
      std::string pattern = key, region = key;
      pattern[at] = static_cast<char>(b);
      region[at] = static_cast<char>(b ^ 0x20);
      ASSERT_TRUE(AllAgreeWithTheOracle(" " + region + " ", pattern));
    }
  }
}

// Random texts over a few bytes, periodic with a random unit and mutated in
// a few places, searched for long pieces of themselves: many windows agree
// for most of their length, and occurrences lie anywhere.
TEST(Search, AgreesWithTheOracleOnLongPeriodicText) {
  const unsigned char alphabet[] = {'a', 'A', 'b', 0x82, 0x88, 0x9F, 0x41, 0x61};
  std::mt19937 rng(1012);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  for (int round = 0; round < 300; round++) {
    std::string unit;
    for (size_t i = 0, u = 1 + pick(5); i < u; i++)
      unit += static_cast<char>(alphabet[pick(sizeof alphabet)]);
    std::string region = Repeat(unit, 600 + pick(1500));
    for (size_t i = 0, changes = pick(4); i < changes; i++)
      region[pick(region.size())] = static_cast<char>(alphabet[pick(sizeof alphabet)]);
    size_t m = 40 + pick(300), at = pick(region.size() - m);
    std::string pattern = region.substr(at, m);
    if (pick(2))
      pattern[pick(2) ? m - 1 - pick(3) : pick(3)] =
          static_cast<char>(alphabet[pick(sizeof alphabet)]);
    if (pick(3) == 0)
      for (char &ch : pattern) ch = static_cast<char>(FoldAscii(static_cast<unsigned char>(ch)));
    ASSERT_TRUE(AllAgreeWithTheOracle(region, pattern));
  }
}

}  // namespace
