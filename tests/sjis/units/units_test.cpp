// The vector units that run the walks over long regions: which unit the
// engine chooses, and every unit this processor runs against a walk
// character by character, at the sizes where the walks change course, on
// Shift_JIS-shaped text that ends exactly at the end of its buffer.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sjis/chars/boundaries.h"
#include "sjis/chars/model.h"
#include "sjis/search/search.h"
#include "sjis/units/choice.h"
#include "sjis/units/long_walks.h"
#include "tests/support/bytes.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/long_text.h"
#include "tests/support/runnable_units.h"

#if QP_UNIT_CHOICE
#include <cpuid.h>
#endif
#if QP_NEON_CHOICE
#include <asm/hwcap.h>
#endif

namespace {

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

#if QP_NEON_CHOICE
// The capability bit from the system's <asm/hwcap.h>.
TEST(Units, NeonNeedsAdvancedSimd) {
  EXPECT_TRUE(RunsNeonUnit(HWCAP_NEON));
  EXPECT_TRUE(RunsNeonUnit(~0ul));
  EXPECT_FALSE(RunsNeonUnit(0));
  EXPECT_FALSE(RunsNeonUnit(~static_cast<unsigned long>(HWCAP_NEON)));
}
#endif

// The unit the engine walks long regions with: the one a test build forces,
// else the widest this processor runs (the processor's features read here
// by the compiler's own means).  QP_EXPECTED_UNIT, when set, names it too:
// the run under an emulated processor without AVX says "sse2", the one
// under an emulated ARMv7 without NEON "plain".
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
#elif !QP_SEARCH_VECTOR && !QP_NEON_CHOICE
  EXPECT_EQ(want, "plain");
#endif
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

}  // namespace
