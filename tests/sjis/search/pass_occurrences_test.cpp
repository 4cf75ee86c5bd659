// The field walk, PassOccurrences: against a loop of searches on short
// regions, and against the character walk over long ones and across every
// edge of its chunks, on text that ends exactly at the end of its buffer.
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

// PassOccurrences against the loop it stands for: Search after Search, each
// from the byte after the occurrence before.  Long texts, so that the 64-byte
// blocks of the one-byte keys take whole blocks with lead-byte runs across
// their edges, and every k up to more than there are.
TEST(PassOccurrences, AgreesWithALoopOfSearches) {
  const unsigned char alphabet[] = {0x81, 0x82, 0x9F, 0xE0, 0x40, 0x5C, ',', '/', 'a', 'A', 'x'};
  const std::string keys[] = {",", "/", "\x5C", "\x40", "a", "\x82", ",/", "\x82\x5C"};
  std::mt19937 rng(20261223);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  for (int round = 0; round < 3000; round++) {
    std::string region;
    const size_t n = pick(300);
    // Mostly one kind of byte in stretches, so runs of lead bytes grow long.
    while (region.size() < n) {
      const char b = static_cast<char>(alphabet[pick(sizeof alphabet)]);
      region.append(1 + pick(pick(4) == 0 ? 70 : 3), b);
    }
    region.resize(n);
    ExactBuffer text(region);
    for (const std::string &key : keys)
      for (const SearchKind &kind : {kFindCharsFolded, kFindChars, kFindBytes}) {
        ExactBuffer find(key);
        ShiftTable table;
        ASSERT_TRUE(BuildShiftTable(&table, find.data(), find.size(), kind));
        const unsigned char *start = text.data();
        for (int64_t k : {int64_t{0}, int64_t{1}, int64_t{3}, int64_t{40}, INT64_MAX}) {
          int64_t want = 0;
          const unsigned char *wantAfter = start, *p = start;
          while (want < k) {
            const unsigned char *found =
                Search(table, p, static_cast<int32_t>(start + region.size() - p));
            if (!found) break;
            want++;
            wantAfter = p = found + key.size();
          }
          RegionCursor cursor = {start, static_cast<int32_t>(region.size())};
          ASSERT_EQ(PassOccurrences(table, &cursor, k), want)
              << Hex(key) << " in " << Hex(region) << ", k " << k;
          ASSERT_EQ(cursor.start, wantAfter) << Hex(key) << " in " << Hex(region) << ", k " << k;
          ASSERT_EQ(cursor.start + cursor.n, start + region.size())
              << Hex(key) << " in " << Hex(region) << ", k " << k;
        }
        FreeShiftTable(&table);
      }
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
