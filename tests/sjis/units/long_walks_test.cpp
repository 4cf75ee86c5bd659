// The engine's walks over long regions (CountChars, SkipChars,
// CharStartFromEnd) against a walk character by character, at the lengths
// and counts where they change course, on Shift_JIS-shaped text that ends
// exactly at the end of its buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sjis/chars/model.h"
#include "sjis/units/choice.h"
#include "sjis/units/long_walks.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/long_text.h"
#include "tests/support/runnable_units.h"

namespace {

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

}  // namespace
