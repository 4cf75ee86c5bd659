// The walks over long regions and the vector units that run them: which
// unit the engine chooses, every unit this processor runs against a walk
// character by character, and the walks at the sizes where they change
// course (two streams, counted rounds, chunks), on Shift_JIS-shaped text
// that ends exactly at the end of its buffer.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sjis/chars/model.h"
#include "sjis/search/pass_occurrences.h"
#include "sjis/search/search.h"
#include "sjis/units/choice.h"
#include "sjis/units/long_walks.h"
#include "tests/bytes.h"
#include "tests/exact_buffer.h"

#if QP_UNIT_CHOICE
#include <cpuid.h>
#endif

namespace {

// The units this processor runs: the baseline, and the AVX2 unit where the
// choice would take it.
std::vector<const VectorUnit *> RunnableUnits() {
  std::vector<const VectorUnit *> units{&kBaselineUnit};
#if QP_UNIT_CHOICE
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"))
    units.push_back(&kAvx2Unit);
#endif
  return units;
}

#if QP_UNIT_CHOICE
// The feature bits from the compiler's <cpuid.h>, a source independent of
// the engine's own masks.
TEST(Units, Avx2NeedsEveryFeatureAndTheSystemsRegisterState) {
  constexpr uint32_t kPopcnt = bit_POPCNT, kOsxsave = bit_OSXSAVE, kAvx = bit_AVX;
  constexpr uint32_t kBmi1 = bit_BMI, kAvx2 = bit_AVX2, kBmi2 = bit_BMI2;
  constexpr uint32_t leaf1 = kPopcnt | kOsxsave | kAvx, leaf7 = kBmi1 | kAvx2 | kBmi2;
  constexpr uint64_t xcr0 = 0x7;  // x87, SSE and AVX state
  EXPECT_TRUE(RunsAvx2Unit(leaf1, leaf7, xcr0));
  EXPECT_TRUE(RunsAvx2Unit(~0u, ~0u, ~uint64_t{0}));
  for (uint32_t bit : {kPopcnt, kOsxsave, kAvx})
    EXPECT_FALSE(RunsAvx2Unit(leaf1 & ~bit, leaf7, xcr0)) << "leaf 1 without " << bit;
  for (uint32_t bit : {kBmi1, kAvx2, kBmi2})
    EXPECT_FALSE(RunsAvx2Unit(leaf1, leaf7 & ~bit, xcr0)) << "leaf 7 without " << bit;
  // The processor has AVX2, but the system saves no YMM (or no XMM) state.
  EXPECT_FALSE(RunsAvx2Unit(leaf1, leaf7, 0x3));
  EXPECT_FALSE(RunsAvx2Unit(leaf1, leaf7, 0x5));
  EXPECT_FALSE(RunsAvx2Unit(leaf1, leaf7, 0));
}
#endif

// The unit the engine walks long regions with: the one a test build forces,
// else the widest this processor runs (the processor's features read here
// by the compiler's own means).  QP_EXPECTED_UNIT, when set, names it too:
// the run under an emulated processor without AVX says "sse2".
TEST(Units, TheWidestUnitTheProcessorRunsIsChosen) {
#if defined(QP_FORCE_UNIT_AVX2)
  const std::string want = "avx2";
#elif defined(QP_FORCE_UNIT_SSE2)
  const std::string want = "sse2";
#else
  const std::string want = RunnableUnits().back()->name;
#endif
  EXPECT_EQ(LongWalkUnit().name, want);
  EXPECT_EQ(&LongWalkUnit(), &LongWalkUnit());  // chosen once
  if (const char *expected = getenv("QP_EXPECTED_UNIT")) {
    EXPECT_EQ(LongWalkUnit().name, std::string(expected));
  }
#if QP_VECTOR_NEON
  EXPECT_EQ(want, "neon");
#elif !QP_SEARCH_VECTOR
  EXPECT_EQ(want, "plain");
#endif
}

// Text for the walks: runs of lead-byte values (long ones too), ASCII with
// separators, two-byte characters whose second byte is a separator's value
// or a lead-byte value, and bytes of every value now and then.
std::string MakeText(std::mt19937 &rng, size_t n) {
  auto pick = [&](size_t k) { return static_cast<size_t>(rng() % k); };
  const unsigned char second[] = {0x40, 0x5C, 0x2F, 0x0A, 0x9F, 0xE0, 0xFC, 0x81, 0xA0};
  const char ascii[] = "abc/ \n,XYZ\\0";
  std::string text;
  while (text.size() < n) {
    switch (pick(5)) {
      case 0: {  // a run of lead bytes, 1 to 199 long, now and then thousands
        const size_t run = 1 + (pick(40) == 0 ? pick(6000) : pick(200));
        for (size_t i = 0; i < run; i++)
          text += static_cast<char>(pick(2) ? 0x81 + pick(0x1F) : 0xE0 + pick(0x1D));
        break;
      }
      case 1:
      case 2:
        for (size_t i = 1 + pick(80); i > 0; i--) text += ascii[pick(sizeof ascii - 1)];
        break;
      case 3:  // two-byte characters
        for (size_t i = 1 + pick(40); i > 0; i--) {
          text += static_cast<char>(0x82 + pick(8));
          text += static_cast<char>(second[pick(sizeof second)]);
        }
        break;
      default:
        for (size_t i = 1 + pick(8); i > 0; i--) text += static_cast<char>(pick(256));
    }
  }
  text.resize(n);
  return text;
}

// after[i]: the offset after i characters, by the plain character walk.
std::vector<int64_t> Walk(const std::string &text) {
  std::vector<int64_t> after{0};
  for (size_t p = 0; p < text.size();)
    after.push_back(static_cast<int64_t>(p += CharWidth(static_cast<unsigned char>(text[p]))));
  return after;
}

// The characters that begin before offset q.
int32_t CharsBefore(const std::vector<int64_t> &after, int64_t q) {
  return static_cast<int32_t>(std::lower_bound(after.begin(), after.end() - 1, q) - after.begin());
}

// The lengths at which the walks change course, and around them.
std::vector<int32_t> EdgeLengths(int32_t n) {
  std::vector<int32_t> lengths;
  for (int32_t edge : {16, 64, 128, 256, 1024, 4096, 8192, 65536, 262144, n - 64, n})
    for (int32_t d = -2; d <= 2; d++)
      if (edge + d >= 0 && edge + d <= n) lengths.push_back(edge + d);
  return lengths;
}

// Each unit's walks, called directly, against the character walk: so that
// every unit the processor runs is held to the same answers whichever one
// the engine chose.
TEST(Units, EveryRunnableUnitWalksAsTheCharacterWalkDoes) {
  std::mt19937 rng(1717);
  for (int round = 0; round < 12; round++) {
    const std::string text = MakeText(rng, 3000 + rng() % 40000);
    const int32_t n = static_cast<int32_t>(text.size());
    ExactBuffer buffer(text);
    const std::vector<int64_t> after = Walk(text);
    for (const VectorUnit *unit : RunnableUnits()) {
      for (int32_t q : EdgeLengths(n)) {
        uint32_t second;
        const int32_t chars = CharsBefore(after, q);
        ASSERT_EQ(unit->countChars(buffer.data(), q, &second), chars) << unit->name << " " << q;
        ASSERT_EQ(second, after[chars] > q ? 1u : 0u) << unit->name << " " << q;
        for (int32_t k : {1, 15, 16, 40, chars / 2, chars - 1, chars, chars + 1})
          ASSERT_EQ(unit->skipChars(buffer.data(), q, k), after[std::min(std::max(k, 0), chars)])
              << unit->name << " " << k << " in " << q;
#if QP_SEARCH_VECTOR
        for (unsigned char key : {'/', '\n', '\\'}) {
          std::vector<const unsigned char *> ends;  // after each occurrence
          for (int32_t c = 0; c < chars; c++)
            if (text[after[c]] == static_cast<char>(key))
              ends.push_back(buffer.data() + after[c] + 1);
          ASSERT_EQ(unit->countKeyStarts(key, buffer.data(), q, &second),
                    static_cast<int64_t>(ends.size()))
              << unit->name << " " << key << " in " << q;
          ASSERT_EQ(second, after[chars] > q ? 1u : 0u) << unit->name << " " << key << " in " << q;
          for (int64_t k : {int64_t{1}, static_cast<int64_t>(ends.size() / 2), INT64_MAX}) {
            if (k < 1) continue;  // the walk passes one occurrence or more
            OccurrenceWalk walk = {buffer.data(), static_cast<int32_t>(q), nullptr};
            const int64_t passed = unit->passKeyBlocks(key, &walk, k);
            // Blocks stop with fewer than 16 bytes left: those hold the rest.
            ASSERT_LE(passed, std::min<int64_t>(k, static_cast<int64_t>(ends.size())));
            ASSERT_EQ(walk.at + walk.n, buffer.data() + q);
            ASSERT_GE(walk.n, 0) << unit->name << " leaves the region at " << q;
            if (passed > 0) {
              ASSERT_EQ(walk.after, ends[passed - 1]) << unit->name << " " << key;
            }
            if (passed < k) {
              ASSERT_LT(walk.n, 16);
            }
          }
        }
#endif
      }
    }
  }
}

#if QP_SEARCH_VECTOR
// Whether the window at c passes every byte the filter tests, one by one.
bool PassesEveryTestedByte(const WindowFilter &f, const unsigned char *c) {
  for (int k = 0; k < (f.fourth ? 4 : f.third ? 3 : 2); k++)
    if ((c[f.at[k]] | f.caseBits[k]) != f.value[k]) return false;
  return true;
}

// Each unit's window filter over long stretches against the filter's test
// window by window: from starts near the first window and the last
// (backward) up to an end cut back by every distance below 70, so that the last
// block meets every remainder, with the key planted in the first and the
// last window of the region; keys cut from the text (so
// windows pass everywhere), keys whose first or last byte is a lead byte
// or 0x5C, letters in both cases folded, and keys of one byte that is
// repeated; and a stretch where no window passes.  Then each unit's block
// skip against the first differing byte, for a difference at every offset
// of a long stretch.
TEST(Units, EveryRunnableUnitFiltersAndSkipsAsTheBytesSay) {
  std::mt19937 rng(31);
  const std::string text = MakeText(rng, 1400);
  ExactBuffer buffer(text);
  const unsigned char *t = buffer.data();
  const int64_t n = static_cast<int64_t>(text.size());
  std::vector<std::string> keys = {"\x82\xA0", "\x5C/a",   "a\x5C",  "\x88\x9F\x88",
                                   "xyz\x5C",  "abcdefgh", "AaAaAa", "aaaa",
                                   "/",        "A"};
  for (size_t at : {size_t{100}, size_t{377}, size_t{901}})
    for (size_t m : {size_t{2}, size_t{3}, size_t{5}, size_t{17}, size_t{40}, size_t{70}})
      keys.push_back(text.substr(at, m));
  for (const VectorUnit *unit : RunnableUnits()) {
    for (const std::string &key : keys) {
      const int64_t m = static_cast<int64_t>(key.size());
      for (Folding folding : {Folding::kExact, Folding::kAsciiFolded}) {
        std::string source = key;  // a folded key folds what the filter is made of
        if (folding == Folding::kAsciiFolded)
          for (char &c : source) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
        WindowFilter f;
        MakeWindowFilter(&f, reinterpret_cast<const unsigned char *>(source.data()),
                         static_cast<int32_t>(m), folding);
        for (int64_t cut = 0; cut < 70; cut++) {
          const int64_t last = n - cut - m;  // the last window of the region
          std::string planted = text;
          planted.replace(static_cast<size_t>(last), key.size(), key);
          planted.replace(0, key.size(), key);
          ExactBuffer p(planted);
          const unsigned char *q = p.data();
          for (int64_t skip : {1, 2, 17, 33}) {
            int64_t want = skip;  // forward from window `skip`, past the key at 0
            while (want <= last && !PassesEveryTestedByte(f, q + want)) want++;
            ASSERT_EQ(static_cast<int64_t>(unit->nextPassingWindow(f, q, skip, last)), want)
                << unit->name << " " << Hex(key) << " from " << skip << " to " << last;
            want = last - skip;  // backward from below the key at the end
            while (want >= 0 && !PassesEveryTestedByte(f, q + want)) want--;
            ASSERT_EQ(unit->previousPassingWindow(f, q, last - skip), want)
                << unit->name << " " << Hex(key) << " back from " << last - skip;
          }
        }
      }
    }
    // No window passes: the end of the stretch (before its start, backward).
    const std::string letters(1400, 'q');
    ExactBuffer none(letters);
    for (const char *key : {"zz", "zqz", "qqqqqqqqqz"}) {
      WindowFilter f;
      const int32_t m = static_cast<int32_t>(strlen(key));
      MakeWindowFilter(&f, reinterpret_cast<const unsigned char *>(key), m, Folding::kExact);
      for (int64_t cut = 0; cut < 70; cut++) {
        const int64_t last = n - cut - m;
        ASSERT_EQ(static_cast<int64_t>(unit->nextPassingWindow(f, none.data(), 1, last)), last + 1)
            << unit->name << " " << key << " to " << last;
        ASSERT_EQ(unit->previousPassingWindow(f, none.data(), last), -1)
            << unit->name << " " << key << " back from " << last;
      }
    }
    for (uint32_t i : {16u, 17u, 31u}) {
      for (uint32_t d = i; d <= static_cast<uint32_t>(n); d++) {
        std::string other = text;
        if (d < other.size()) other[d] = static_cast<char>(other[d] ^ 0x40);
        ExactBuffer b(other);
        ASSERT_EQ(unit->firstDifference(t, b.data(), i, static_cast<uint32_t>(n)), d)
            << unit->name << " from " << i;
      }
    }
  }
}
#endif

// A text for the walks' edges: `n` bytes of MakeText with, at each offset e
// of `edges`, one shape that a walk must take across an edge: the key on e
// or just before it, or on e as the second byte of a character begun by a
// lead byte at e - 1 (alone, or the last of an odd run), or after an even
// run of lead bytes, where it begins a character.  The byte before each
// shape is no lead byte, so that the shape means what it says whatever the
// random bytes before it.  A region cut at e then ends on a lone lead byte
// in the second-byte shapes.
enum class Shape { kKeyOn, kKeyBefore, kSecondByte, kOddRun, kEvenRun };
constexpr Shape kShapes[] = {Shape::kKeyOn, Shape::kKeyBefore, Shape::kSecondByte, Shape::kOddRun,
                             Shape::kEvenRun};

std::string EdgeText(std::mt19937 &rng, size_t n, const std::vector<int32_t> &edges, Shape shape,
                     char key) {
  std::string text = MakeText(rng, n);
  for (int32_t edge : edges) {
    const size_t e = static_cast<size_t>(edge);
    std::string piece;
    switch (shape) {
      case Shape::kKeyOn: piece = std::string("x") + key; break;
      case Shape::kKeyBefore: piece = std::string("x") + key + "x"; break;
      case Shape::kSecondByte: piece = std::string("x\x82") + key; break;
      case Shape::kOddRun: piece = std::string("x\x88\x88\x88\x88\x88") + key; break;
      case Shape::kEvenRun: piece = std::string("x\x88\x88\x88\x88") + key; break;
    }
    // The shape's last key lands on e (just before it for kKeyBefore).
    const size_t at = e + 1 - piece.size();
    if (at < text.size() && at + piece.size() <= text.size()) text.replace(at, piece.size(), piece);
  }
  return text;
}

// Every unit's walks, and the engine's, on regions that end at and around
// each edge where a walk changes course (a 16-byte piece, a 64-byte block,
// the long walks' threshold, where two streams meet, and their threshold),
// with each shape on every edge: the key's occurrences and the second byte
// carried to the end of the region and across every edge.
TEST(Units, EveryRunnableUnitWalksEveryEdgeAsTheCharacterWalkDoes) {
  std::mt19937 rng(25);
  const int32_t n = 4200;
  const std::vector<int32_t> edges = {16, 32, 48, 64, 80, 128, 256, 512, 1024, 2048, n / 2};
  for (Shape shape : kShapes) {
    for (char key : {'/', '\\'}) {
      const std::string text = EdgeText(rng, n, edges, shape, key);
      ExactBuffer buffer(text);
      const std::vector<int64_t> after = Walk(text);
      std::vector<int32_t> lengths;
      for (int32_t e : edges)
        for (int32_t q : {e - 1, e, e + 1, e + 2, 2 * e - 1, 2 * e, 2 * e + 1})
          if (q <= n) lengths.push_back(q);
      lengths.push_back(n);
      for (int32_t q : lengths) {
        const int32_t chars = CharsBefore(after, q);
        const uint32_t wantSecond = after[chars] > q ? 1u : 0u;
        ASSERT_EQ(CountChars(buffer.data(), q), chars) << q;
        for (int32_t k : {1, 16, 32, chars / 2, chars - 1, chars})
          if (k >= 1) {
            ASSERT_EQ(SkipChars(buffer.data(), q, k), after[std::min(k, chars)])
                << k << " in " << q;
            ASSERT_EQ(CharStartFromEnd(buffer.data(), q, k), after[std::max(chars - k, 0)])
                << k << " from the end of " << q;
          }
        for (const VectorUnit *unit : RunnableUnits()) {
          uint32_t second = 2;
          ASSERT_EQ(unit->countChars(buffer.data(), q, &second), chars) << unit->name << " " << q;
          ASSERT_EQ(second, wantSecond) << unit->name << " " << q;
#if QP_SEARCH_VECTOR
          const unsigned char k1 = static_cast<unsigned char>(key);
          std::vector<const unsigned char *> ends;  // after each occurrence
          for (int32_t c = 0; c < chars; c++)
            if (text[after[c]] == key) ends.push_back(buffer.data() + after[c] + 1);
          second = 2;
          ASSERT_EQ(unit->countKeyStarts(k1, buffer.data(), q, &second),
                    static_cast<int64_t>(ends.size()))
              << unit->name << " " << q;
          ASSERT_EQ(second, wantSecond) << unit->name << " " << q;
          const int64_t total = static_cast<int64_t>(ends.size());
          for (int64_t k : {int64_t{1}, total / 2, total, total + 1}) {
            if (k < 1) continue;
            OccurrenceWalk walk = {buffer.data(), static_cast<int32_t>(q), nullptr};
            const int64_t passed = unit->passKeyBlocks(k1, &walk, k);
            ASSERT_LE(passed, std::min(k, total)) << unit->name << " " << q;
            ASSERT_EQ(walk.at + walk.n, buffer.data() + q) << unit->name << " " << q;
            ASSERT_GE(walk.n, 0) << unit->name << " leaves the region at " << q;
            if (passed > 0) {
              ASSERT_EQ(walk.after, ends[passed - 1]) << unit->name << " " << q;
            }
            // Short of k, the walk stops on a character start, or at the
            // end, with fewer than 16 bytes left.
            if (passed < k) {
              ASSERT_LT(walk.n, 16) << unit->name << " " << q;
              ASSERT_TRUE(walk.n == 0 || IsCharBoundary(buffer.data(), walk.at))
                  << unit->name << " stops on a second byte at " << walk.at - buffer.data()
                  << " of " << q;
            }
          }
#endif
        }
      }
    }
  }
}

// The engine's long walks, on every prefix length where they change course
// and for the counts where a skip or a start from the end turns from rounds
// to blocks, a lone lead byte at the end and runs of lead bytes across the
// rounds' and streams' edges included.
TEST(LongWalks, CountSkipAndFromTheEndAgreeWithACharacterWalk) {
  std::mt19937 rng(2026);
  for (int round = 0; round < 6; round++) {
    std::string text = MakeText(rng, round < 2 ? 300000 : 20000 + rng() % 20000);
    if (round == 1) text.assign(text.size(), '\x88');  // one run of lead bytes
    const int32_t n = static_cast<int32_t>(text.size());
    ExactBuffer buffer(text);
    const std::vector<int64_t> after = Walk(text);
    std::vector<int32_t> lengths = EdgeLengths(n);
    for (int i = 0; i < 20; i++) lengths.push_back(static_cast<int32_t>(rng() % (n + 1)));
    for (int32_t q : lengths) {
      const int32_t chars = CharsBefore(after, q);
      ASSERT_EQ(CountChars(buffer.data(), q), chars) << q;
      for (int32_t k : {1, 31, 32, 33, 127, 128, 4095, 4096, 4097, 9000, chars / 3, chars / 2,
                        chars - 40, chars - 1, chars, chars + 1}) {
        if (k < 1) continue;
        ASSERT_EQ(SkipChars(buffer.data(), q, k), after[std::min(k, chars)]) << k << " in " << q;
        ASSERT_EQ(CharStartFromEnd(buffer.data(), q, k), after[std::max(chars - k, 0)])
            << k << " from the end of " << q;
      }
    }
  }
  // Past 1 MiB, from which a count asks for its bytes ahead: on every unit,
  // with a run of lead bytes before the middle that makes the later stream
  // the longer one.
  std::string text = MakeText(rng, (1 << 20) + 3001);
  text.replace(text.size() / 2 - 20000, 20010, 20010, '\x88');
  ExactBuffer buffer(text);
  const std::vector<int64_t> after = Walk(text);
  for (int32_t q : {int32_t{1 << 20} - 1, int32_t{1 << 20}, static_cast<int32_t>(text.size())}) {
    const int32_t chars = CharsBefore(after, q);
    for (const VectorUnit *unit : RunnableUnits()) {
      uint32_t second;
      ASSERT_EQ(unit->countChars(buffer.data(), q, &second), chars) << unit->name << " " << q;
      ASSERT_EQ(second, after[chars] > q ? 1u : 0u) << unit->name << " " << q;
    }
    ASSERT_EQ(CountChars(buffer.data(), q), chars) << q;
    for (int32_t k : {1, chars / 2, chars - 1}) {
      ASSERT_EQ(SkipChars(buffer.data(), q, k), after[k]) << k << " in " << q;
      ASSERT_EQ(CharStartFromEnd(buffer.data(), q, k), after[chars - k])
          << k << " from the end of " << q;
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

// The character searches that count as they go, over regions of several
// chunks: the occurrence Search finds and the characters before it, with
// needles at the chunks' edges, after runs of lead bytes that carry a
// character across an edge, and longer than a chunk.
TEST(LongWalks, SearchCountingCharsAgreesWithSearchAndCountChars) {
  std::mt19937 rng(99);
  std::string base = MakeText(rng, 3 * kCountChunk + 5000);
  // A run of lead bytes of odd length up to a chunk's edge: the chunk ends
  // in a lead byte that begins a character.
  base.replace(kCountChunk - 101, 101, std::string(101, '\x81'));
  const std::string needle = "\x82\xA0needle\x7F/\x82\x5C";
  const int32_t m = static_cast<int32_t>(needle.size());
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
  // Backward, as the backward methods search: from the start of the k-th
  // character from the end down, with needles at the chunks' edges below
  // it; the characters counted from the occurrence up to that start.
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
  ExactBuffer buffer(base);
  const int32_t n = static_cast<int32_t>(base.size());
  // Regions that end where the windows left after one or two chunks are
  // about one chunk's: the needle at the very end, or nowhere.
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
  // A needle of 5000 bytes, whose chunks hold 64 times that, cut from the
  // text where it crosses the first chunk's edge and where it ends at the
  // second's; the cuts begin on a character.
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
  // Regions just past one chunk, within a needle's length of it, ending at
  // the end of their buffer: the needle absent and as their last bytes.
  // The chunk's search must read no byte past the region.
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
  // A needle longer than a chunk, cut from the text itself.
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
