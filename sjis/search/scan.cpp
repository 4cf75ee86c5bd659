// ScanCandidates (sjis/search/search.h): the target's candidate generator
// (sjis/search/candidates.h) hands windows to the acceptance rule
// (sjis/search/acceptance.inc) until the rule's work outgrows the bytes passed;
// then the two-way matcher (sjis/search/two_way.h) finishes the region.
//
// Offsets are kept in size_t or int64_t: a window start is at most
// n - m < 2^31 and a skip at most m, so nothing overflows.
#include <stddef.h>
#include <stdint.h>

#include "sjis/chars/blocks.h"
#include "sjis/chars/model.h"
#include "sjis/debug_assert.h"
#include "sjis/search/candidates.h"
#include "sjis/search/probe.h"
#include "sjis/search/search.h"
#include "sjis/search/two_way.h"
#include "sjis/tuning.h"

// The acceptance rule, a fragment of this file.
#define SJIS_SEARCH_SCAN_CPP
#include "sjis/search/acceptance.inc"

#if defined(QP_SEARCH_PROBE)
TwoWayProbe twoWayProbe;
#endif

namespace {

// How much rule work a search may do before it turns to two-way: a fixed
// multiple of the bytes advanced, plus the pattern's length.  With the last
// candidate and screen before the switch (at most 2m + 24) and two-way's
// work (2 a text byte, 5m to split the key): 4n + 9m + 280 in all.
int64_t Allowance(int64_t advanced, int32_t m) {
  return 4 * advanced + 2 * static_cast<int64_t>(m) + 256;
}

// Accessors for the two-way matcher.  The text is read from `at`, upwards
// forward and downwards backward; the pattern likewise from its first or
// its last byte.
template <Direction D>
struct ExactText {
  const unsigned char *at;
  unsigned char operator()(int64_t j) const { return D == Direction::kForward ? at[j] : at[-j]; }
};

// The text as the folded searches compare it with the folded key: every
// byte folded except the second bytes of two-byte characters.  Only a
// letter a-z needs its boundary test, and the run of lead bytes it walks is
// the one that ends right before it, so each byte costs O(1) amortised.
template <Direction D>
struct FoldedText {
  const unsigned char *at;
  Boundaries *boundaries;
  unsigned char operator()(int64_t j) const {
    const unsigned char *p = D == Direction::kForward ? at + j : at - j;
    unsigned char b = *p;
    // After a byte that is no lead byte every position is a boundary.
    if (IsAsciiLower(b) &&
        (p == boundaries->start || !IsLeadByte(p[-1]) || IsBoundary(boundaries, p)))
      b = OtherCase(b);
    return b;
  }
};

template <Direction D>
struct KeyBytes {
  const unsigned char *key;
  int64_t m;
  unsigned char operator()(int64_t i) const {
    return D == Direction::kForward ? key[i] : key[m - 1 - i];
  }
};

// The first occurrence in the two-way view of n text bytes read from `at`
// in direction D that `accept` takes, as its index in that view, or -1.
// Kept out of the scans, which then keep their few variables in registers.
template <Direction D, class Accept>
__attribute__((noinline)) int64_t FindLinear(const ShiftTable &t, const unsigned char *start,
                                             const unsigned char *at, int64_t n, Accept &accept) {
  const KeyBytes<D> x = {SearchKey(t), t.length};
  if (t.kind.folding == Folding::kExact) {
    ExactText<D> text = {at};
    return TwoWayFind(text, n, x, t.length, accept);
  }
  Boundaries letters = RegionBoundaries(start);
  FoldedText<D> text = {at, &letters};
  return TwoWayFind(text, n, x, t.length, accept);
}

// After a candidate on a second byte, the 64 windows that follow it (below
// it, backward) are screened at once where the target has the vector
// filter: those that pass it and begin a character.  On a run of lead
// bytes, where every other window may pass, that turns away a block of
// candidates for the price of one.  A screen counts kScreenCost toward the
// switch to two-way (sjis/tuning.h).

template <Folding F, CandidateTest T>
const unsigned char *Forward(const ShiftTable &t, const unsigned char *start, int32_t n) {
  const int32_t m = t.length;
  const unsigned char *key = SearchKey(t);
  if (F == Folding::kAsciiFolded && m == 1 && IsLeadByte(key[0])) return nullptr;
  Boundaries boundaries = RegionBoundaries(start);
  const size_t last = static_cast<size_t>(n - m);
  int64_t work = 0;
  size_t i = NextCandidate(t.filter, start, 0, last);
  while (i <= last) {
    const Verdict verdict = Accepts<F, T>(t, key, start + i, &boundaries, &work);
    if (verdict == Verdict::kAccept) return start + i;
    if (work > Allowance(static_cast<int64_t>(i), m)) {
      // Windows up to i are rejected: two-way from i + 1 to the region end.
      const unsigned char *from = start + i + 1;
      auto accept = [&](int64_t j) {
        return T == CandidateTest::kAnyByte || IsBoundary(&boundaries, from + j);
      };
      NoteTwoWay(from);
      int64_t j = FindLinear<Direction::kForward>(t, start, from,
                                                  static_cast<int64_t>(last - i) + m - 1, accept);
      return j < 0 ? nullptr : from + j;
    }
    size_t next = i + 1;
#if QP_SEARCH_VECTOR
    if (verdict == Verdict::kSecondByte && last - i >= 64) {
      const unsigned char *block =
          start + i + 1;  // i is a second byte, so i + 1 begins a character
      work += kScreenCost;
      const uint64_t starts = CharStarts64(block, BlockStart::kCharStart);
      const uint64_t pass = PassingWindows64(t.filter, block) & starts;
      if (pass) {
        i += 1 + static_cast<size_t>(__builtin_ctzll(pass));
        KnownBoundary(&boundaries, start + i);
        continue;
      }
      // Whether i + 65 begins a character follows from the block's last
      // byte, so the next boundary test need not walk back over the block.
      const bool lastStarts = (starts >> 63) != 0;
      KnownBoundary(&boundaries, start + i + (lastStarts && IsLeadByte(start[i + 64]) ? 64 : 65));
      next = i + 65;
    }
#endif
    i = NextCandidate(t.filter, start, next, last);
  }
  return nullptr;
}

template <Folding F, CandidateTest T>
const unsigned char *Backward(const ShiftTable &t, const unsigned char *start, int32_t n) {
  const int32_t m = t.length;
  const unsigned char *key = SearchKey(t);
  Boundaries boundaries = RegionBoundaries(start);
  const int64_t first = n - m;
  int64_t work = 0;
  int64_t c = PreviousCandidate(t.filter, start, first);
  while (c >= 0) {
    const Verdict verdict = Accepts<F, T>(t, key, start + c, &boundaries, &work);
    if (verdict == Verdict::kAccept) return start + c;
    if (work > Allowance(first - c, m)) {
      if (c == 0) return nullptr;
      // Windows from c up are rejected: two-way, mirrored, over the bytes
      // below c - 1 + m, the last byte of the window at c - 1 first.
      const unsigned char *top = start + c - 1;
      auto accept = [&](int64_t j) {
        return T == CandidateTest::kAnyByte || IsBoundary(&boundaries, top - j);
      };
      NoteTwoWay(top);
      int64_t j = FindLinear<Direction::kBackward>(t, start, top + m - 1, c - 1 + m, accept);
      return j < 0 ? nullptr : top - j;
    }
    int64_t next = c - 1;
#if QP_SEARCH_VECTOR
    if (verdict == Verdict::kSecondByte && c >= 64) {
      // The 64 windows below c; falling, so the boundary test of the
      // block's first byte walks over bytes no later test walks again.
      const unsigned char *block = start + c - 64;
      work += kScreenCost;
      const BlockStart first =
          IsBoundary(&boundaries, block) ? BlockStart::kCharStart : BlockStart::kSecondByte;
      const uint64_t pass = PassingWindows64(t.filter, block) & CharStarts64(block, first);
      if (pass) {
        c = c - 64 + (63 - __builtin_clzll(pass));
        KnownBoundary(&boundaries, start + c);
        continue;
      }
      next = c - 65;
    }
#endif
    c = PreviousCandidate(t.filter, start, next);
  }
  return nullptr;
}

}  // namespace

const unsigned char *ScanCandidates(const ShiftTable &table, const unsigned char *start,
                                    int32_t n) {
  QP_DASSERT(n >= table.length);
  constexpr Folding kExact = Folding::kExact, kFolded = Folding::kAsciiFolded;
  constexpr CandidateTest kAny = CandidateTest::kAnyByte, kBoundary = CandidateTest::kCharBoundary;
  const bool folded = table.kind.folding == kFolded, any = table.kind.test == kAny;
  if (table.kind.direction == Direction::kForward) {
    if (folded) return Forward<kFolded, kBoundary>(table, start, n);
    return any ? Forward<kExact, kAny>(table, start, n)
               : Forward<kExact, kBoundary>(table, start, n);
  }
  if (folded) return Backward<kFolded, kBoundary>(table, start, n);
  return any ? Backward<kExact, kAny>(table, start, n)
             : Backward<kExact, kBoundary>(table, start, n);
}
