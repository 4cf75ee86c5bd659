// The field walk, PassOccurrences, and VisitOccurrences: against a loop of
// searches on short regions, and against the character walk over long ones
// and across every edge of its chunks, on text that ends exactly at the end
// of its buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sjis/chars/model.h"
#include "sjis/search/pass_occurrences.h"
#include "sjis/search/search.h"
#include "tests/support/bytes.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/long_text.h"

namespace {

// Regions for the walks against the loop they stand for: up to 300 bytes,
// mostly one kind of byte in stretches, so that runs of lead bytes grow long
// and the 64-byte blocks of the one-byte keys take whole blocks with runs
// across their edges.
const unsigned char kAlphabet[] = {0x81, 0x82, 0x9F, 0xE0, 0x40, 0x5C, ',', '/', 'a', 'A', 'x'};
const std::string kKeys[] = {",", "/", "\x5C", "\x40", "a", "\x82", ",/", "\x82\x5C"};

std::string RandomRegion(std::mt19937 &rng) {
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  std::string region;
  const size_t n = pick(300);
  while (region.size() < n) {
    const char b = static_cast<char>(kAlphabet[pick(sizeof kAlphabet)]);
    region.append(1 + pick(pick(4) == 0 ? 70 : 3), b);
  }
  region.resize(n);
  return region;
}

// The loop of searches: Search after Search, each from the byte after the
// occurrence before; the offsets of what they find.
std::vector<int64_t> SearchLoop(const ShiftTable &table, const unsigned char *start, int32_t n) {
  std::vector<int64_t> found;
  for (const unsigned char *p = start, *at;
       (at = Search(table, p, static_cast<int32_t>(start + n - p))); p = at + table.length)
    found.push_back(at - start);
  return found;
}

// Calls check(table, start, loop) for every key and kind on `region`, in a
// buffer that ends where it does, with the offsets the loop finds there.
template <class Check>
void ForEveryKeyAndKind(const std::string &region, Check check) {
  ExactBuffer text(region);
  const int32_t n = static_cast<int32_t>(region.size());
  for (const std::string &key : kKeys)
    for (const SearchKind &kind : {kFindCharsFolded, kFindChars, kFindBytes}) {
      ExactBuffer find(key);
      const ScopedShiftTable table(find.data(), find.size(), kind);
      ASSERT_TRUE(table.built);
      check(table, text.data(), SearchLoop(table, text.data(), n));
    }
}

// PassOccurrences against that loop, for every k up to more than there are.
TEST(PassOccurrences, AgreesWithALoopOfSearches) {
  std::mt19937 rng(20261223);
  for (int round = 0; round < 3000; round++) {
    const std::string region = RandomRegion(rng);
    const int32_t n = static_cast<int32_t>(region.size());
    ForEveryKeyAndKind(region, [&](const ShiftTable &table, const unsigned char *start,
                                   const std::vector<int64_t> &loop) {
      const std::string key(table.pattern, table.pattern + table.length);
      for (int64_t k : {int64_t{0}, int64_t{1}, int64_t{3}, int64_t{40}, INT64_MAX}) {
        const int64_t want = std::min<int64_t>(k, static_cast<int64_t>(loop.size()));
        const unsigned char *wantAfter = want ? start + loop[want - 1] + key.size() : start;
        RegionCursor cursor = {start, n};
        ASSERT_EQ(PassOccurrences(table, &cursor, k), want)
            << Hex(key) << " in " << Hex(region) << ", k " << k;
        ASSERT_EQ(cursor.start, wantAfter) << Hex(key) << " in " << Hex(region) << ", k " << k;
        ASSERT_EQ(cursor.start + cursor.n, start + region.size())
            << Hex(key) << " in " << Hex(region) << ", k " << k;
      }
    });
  }
}

// VisitOccurrences visits what the loop finds, in order, and stops at the
// first visit that gives false.  Besides the random regions, a key's byte
// right after a block of 64 or 128 bytes that ends on a lead byte (the
// blocks leave the rest on that second byte, which the searches must not
// take as a character start), with fewer or more than 16 bytes after it.
TEST(VisitOccurrences, VisitsWhatALoopOfSearchesFinds) {
  std::mt19937 rng(20270103);
  std::vector<std::string> regions;
  for (int round = 0; round < 3000; round++) regions.push_back(RandomRegion(rng));
  for (size_t blocks : {64, 128})
    for (size_t after : {0, 1, 15, 16, 40})
      for (const char *around : {"a", "\x82"})
        regions.push_back(std::string(blocks - 1, *around) + "\x82" + "\x5C/," +
                          std::string(after, 'x') + "/\x5C,");
  for (const std::string &region : regions) {
    const int32_t n = static_cast<int32_t>(region.size());
    ForEveryKeyAndKind(region, [&](const ShiftTable &table, const unsigned char *start,
                                   const std::vector<int64_t> &loop) {
      const std::string key(table.pattern, table.pattern + table.length);
      for (size_t stop : {size_t{0}, size_t{1}, size_t{2}, loop.size()}) {
        // Visits until the one at index `stop` gives false (none when stop
        // is the whole list).
        std::vector<int64_t> visited;
        const bool whole = VisitOccurrences(table, start, n, [&](const unsigned char *at) {
          visited.push_back(at - start);
          return visited.size() <= stop;
        });
        const size_t want = std::min(stop + 1, loop.size());
        ASSERT_EQ(whole, stop >= loop.size()) << Hex(key) << " in " << Hex(region);
        ASSERT_EQ(visited, std::vector<int64_t>(loop.begin(), loop.begin() + want))
            << Hex(key) << " in " << Hex(region) << ", stop " << stop;
      }
    });
  }
}

// The field walk over a long region: the occurrences counted a chunk at a
// time and the k-th found inside its chunk, against the list of every
// occurrence by the character walk; and against a loop of searches.  The
// last two regions pass 1 MiB, from which a count of the whole region asks
// for its bytes ahead: one with keys on both sides of where its two
// streams meet, one whose run of lead bytes before its middle moves the
// meeting point back, so that the later stream is the longer one by more
// than the distance asked ahead.
TEST(LongWalks, PassOccurrencesAgreesWithTheCharacterWalk) {
  std::mt19937 rng(4711);
  // Round 6: whole chunks and under kLongWalk bytes after them, which the
  // block walk takes after the chunks' counts, with occurrences there.
  for (int round = 0; round < 7; round++) {
    std::string text = MakeText(rng, round < 2   ? 700000
                                     : round < 4 ? 3000 + rng() % 5000
                                     : round < 6 ? (1 << 20) + 3001
                                                 : 2 * kPassChunk + 200);
    const size_t middle = text.size() / 2;
    if (round == 4) text.replace(middle - 8, 16, "ab/\n\\@/a//\\\n@a//");
    if (round == 5) text.replace(middle - 20000, 20010, 20010, '\x88');
    if (round == 6) text.replace(text.size() - 100, 16, "ab/\n\\@/a//\\\n@a//");
    const int32_t n = static_cast<int32_t>(text.size());
    ExactBuffer buffer(text);
    const std::vector<int64_t> after = Walk(text);
    for (const std::string key : {"/", "\n", "\\", "@", "a/"}) {
      std::vector<const unsigned char *> ends;  // after each occurrence, walking as the fields do
      for (int64_t p = 0; p + static_cast<int64_t>(key.size()) <= n;) {
        bool at = true;  // the folded compare of the key's one-byte characters
        for (size_t i = 0; i < key.size() && at; i++)
          at = FoldAscii(static_cast<unsigned char>(text[p + i])) ==
               FoldAscii(static_cast<unsigned char>(key[i]));
        if (at) {
          ends.push_back(buffer.data() + (p += static_cast<int64_t>(key.size())));
          continue;
        }
        p += CharWidth(static_cast<unsigned char>(text[p]));
      }
      ExactBuffer find(key);
      ShiftTable table;
      ASSERT_TRUE(BuildShiftTable(&table, find.data(), find.size(), kFindCharsFolded));
      const int64_t total = static_cast<int64_t>(ends.size());
      for (int64_t k : {int64_t{1}, total / 3, total / 2 + 1, total - 1, total, total + 1,
                        int64_t{INT32_MAX}, INT64_MAX}) {
        if (k < 0) continue;
        RegionCursor cursor = {buffer.data(), n};
        const int64_t passed = PassOccurrences(table, &cursor, k);
        ASSERT_EQ(passed, std::min(k, total)) << Hex(key) << " k " << k;
        ASSERT_EQ(cursor.start, passed > 0 ? ends[passed - 1] : buffer.data())
            << Hex(key) << " k " << k;
        ASSERT_EQ(cursor.start + cursor.n, buffer.data() + n) << Hex(key) << " k " << k;
      }
      if (n < 10000) {  // the loop of searches, as the field methods would make it
        int64_t count = 0;
        for (const unsigned char *p = buffer.data(), *found;
             (found = Search(table, p, static_cast<int32_t>(buffer.data() + n - p)));
             p = found + key.size())
          ASSERT_EQ(found + key.size(), ends[count++]);
        ASSERT_EQ(count, total);
      }
      FreeShiftTable(&table);
    }
  }
}

// The field walk's chunks (kPassChunk) with each shape on every edge of
// them and on their middles, where two streams meet: for every k that the
// occurrences before an edge make, so that a chunk holds exactly the k-th
// occurrence, the one before it or the one after it, against the character
// walk.
TEST(LongWalks, PassOccurrencesAcrossEveryChunkEdge) {
  std::mt19937 rng(2525);
  const int32_t n = 5 * kPassChunk / 2 + 777;
  std::vector<int32_t> edges;
  for (int32_t half = 1; half <= 5; half++) edges.push_back(half * kPassChunk / 2);
  for (Shape shape : kShapes) {
    for (char key : {'/', '\\'}) {
      const std::string text = EdgeText(rng, n, edges, shape, key);
      ExactBuffer buffer(text), find(std::string(1, key));
      const std::vector<int64_t> after = Walk(text);
      std::vector<const unsigned char *> ends;  // after each occurrence
      for (size_t c = 0; c + 1 < after.size(); c++)
        if (text[after[c]] == key) ends.push_back(buffer.data() + after[c] + 1);
      const int64_t total = static_cast<int64_t>(ends.size());
      std::vector<int64_t> ks = {1, total, total + 1, INT64_MAX};
      for (int32_t e : edges) {
        const int64_t before = std::lower_bound(ends.begin(), ends.end(), buffer.data() + e + 1) -
                               ends.begin();  // those that begin below e
        for (int64_t d : {-1, 0, 1}) ks.push_back(before + d);
      }
      ShiftTable table;
      ASSERT_TRUE(BuildShiftTable(&table, find.data(), 1, kFindCharsFolded));
      for (int64_t k : ks) {
        if (k < 1) continue;
        RegionCursor cursor = {buffer.data(), n};
        const int64_t passed = PassOccurrences(table, &cursor, k);
        ASSERT_EQ(passed, std::min(k, total)) << Hex(std::string(1, key)) << " k " << k;
        ASSERT_EQ(cursor.start, passed > 0 ? ends[passed - 1] : buffer.data())
            << Hex(std::string(1, key)) << " k " << k << " of " << total;
        ASSERT_EQ(cursor.start + cursor.n, buffer.data() + n) << Hex(std::string(1, key));
      }
      FreeShiftTable(&table);
    }
  }
}

}  // namespace
