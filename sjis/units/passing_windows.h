// The windows that pass the window filter (sjis/units/window_filter.h),
// found 16 or 32 at a time.  Two ways over the text:
//
// - a short stretch, in the baseline's inline code (NextPassingWindow,
//   PreviousPassingWindow): 16 windows at a time, on the first two tested
//   bytes, as a call on a short record wants it;
// - a long one, through the chosen unit's table (sjis/units/table.h;
//   NextPassingWindowLong, PreviousPassingWindowLong): the first three
//   tested bytes, on the widest vector the unit has, 32 windows at a time
//   with AVX2 and 16 with SSE2 or NEON, two blocks a turn, and the fourth
//   on the blocks where a window passed those.
//
// Both give the same window: the two-byte test passes every window the
// longer one passes, and the searches run their own candidate test on
// every window handed on.  A block of windows is loaded only when all of
// them lie in the region, so no byte outside it is read; a short stretch
// tests its last windows one at a time, a long one as one block that ends
// at its last window and overlaps the block before.
//
// Inline, and compiled by every vector unit (sjis/units/members.h).
#ifndef SJIS_UNITS_PASSING_WINDOWS_H
#define SJIS_UNITS_PASSING_WINDOWS_H

#include <stddef.h>
#include <stdint.h>

#include "sjis/always_inline.h"
#include "sjis/debug_assert.h"
#include "sjis/simd/vector.h"
#include "sjis/tuning.h"
#include "sjis/units/window_filter.h"

#if QP_SEARCH_VECTOR
// Whether the window at c passes the first two tested bytes.
inline bool WindowPasses(const WindowFilter &f, const unsigned char *c) {
  return (c[0] | f.caseBits[0]) == f.value[0] && (c[f.at[1]] | f.caseBits[1]) == f.value[1];
}

// 0xFF in byte j when the window at c + j passes the first two tested
// bytes, for the windows of one vector or block V from c.
template <class V>
QP_ALWAYS_INLINE V PassesFirstTwo(const WindowFilter &f, const unsigned char *c) {
  const V a = Or(V::Load(c), V::Set(f.caseBits[0]));
  const V b = Or(V::Load(c + f.at[1]), V::Set(f.caseBits[1]));
  return And(Eq(a, V::Set(f.value[0])), Eq(b, V::Set(f.value[1])));
}

// Bit j set when the window at c + j passes the first two tested bytes,
// for the 16 windows from c.
inline unsigned PassingWindows(const WindowFilter &f, const unsigned char *c) {
  return Mask(PassesFirstTwo<simd::Vec16>(f, c));
}

// The lowest window start from i up to last (= n - m) that passes, or
// last + 1: the short stretch's way.
inline size_t NextPassingWindow(const unsigned char *t, size_t i, size_t last,
                                const WindowFilter &f) {
  QP_DASSERT(i <= last + 1);
  for (; i + 31 <= last; i += 32) {  // two blocks a turn: one branch per 32 windows
    uint32_t mask = PassingWindows(f, t + i) | PassingWindows(f, t + i + 16) << 16;
    if (mask) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  for (; i + 15 <= last; i += 16) {
    if (unsigned mask = PassingWindows(f, t + i))
      return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  for (; i <= last; i++) {
    if (WindowPasses(f, t + i)) return i;
  }
  return i;
}

// The highest window start from i down to 0 that passes, or -1.
inline int64_t PreviousPassingWindow(const unsigned char *t, int64_t i, const WindowFilter &f) {
  QP_DASSERT(i >= -1);
  for (; i >= 31; i -= 32) {
    uint32_t mask = PassingWindows(f, t + i - 31) | PassingWindows(f, t + i - 15) << 16;
    if (mask) return i - 31 + (31 - __builtin_clz(mask));
  }
  for (; i >= 15; i -= 16) {
    if (unsigned mask = PassingWindows(f, t + i - 15)) return i - 15 + (31 - __builtin_clz(mask));
  }
  for (; i >= 0; i--) {
    if (WindowPasses(f, t + i)) return i;
  }
  return -1;
}

// The widest vector of the unit being compiled (sjis/simd/vector.h), and
// the bits of one and of two side by side, as the long stretch takes them.
using simd::kWide;
using simd::Wide;
inline uint64_t WideMask(Wide v) { return Mask(v); }
inline uint64_t WideMask(Wide low, Wide high) { return WideMask(low) | WideMask(high) << kWide; }

// The filter's test of kWide windows at once, on two tested bytes or
// three (Third), with the case bits (Fold) or without: 0xFF in byte j when
// the window at c + j passes; and the fourth tested byte's, for the blocks
// where some window passes.  The constants are made once per stretch.
template <bool Third, bool Fold>
struct WideTest {
  Wide value[4], caseBits[4];
  uint32_t at1, at2, at3;
  bool fourth;

  explicit WideTest(const WindowFilter &f)
      : at1(f.at[1]), at2(f.at[2]), at3(f.at[3]), fourth(Third && f.fourth) {
    Take(f, 0);
    Take(f, 1);
    if (Third) Take(f, 2);
    if (fourth) Take(f, 3);
  }
  void Take(const WindowFilter &f, int k) {
    value[k] = Wide::Set(f.value[k]);
    if (Fold) caseBits[k] = Wide::Set(f.caseBits[k]);
  }
  QP_ALWAYS_INLINE Wide Byte(const unsigned char *p, int k) const {
    const Wide b = Wide::Load(p);
    return Eq(Fold ? Or(b, caseBits[k]) : b, value[k]);
  }
  QP_ALWAYS_INLINE Wide operator()(const unsigned char *c) const {
    const Wide hit = And(Byte(c, 0), Byte(c + at1, 1));
    return Third ? And(hit, Byte(c + at2, 2)) : hit;
  }
  // The windows of `hit`, the test's answer at c, that pass the fourth
  // tested byte too.
  QP_ALWAYS_INLINE Wide Fourth(const unsigned char *c, Wide hit) const {
    return fourth ? And(hit, Byte(c + at3, 3)) : hit;
  }
};

// NextPassingWindow over a long stretch, for last >= i + kWide - 1.
// Loop: no window start below i passes.
template <bool Third, bool Fold>
size_t NextPassingWindowWide(const WindowFilter &f, const unsigned char *t, size_t i, size_t last) {
  QP_DASSERT(i + kWide - 1 <= last);
  const WideTest<Third, Fold> test(f);
  for (; i + 2 * kWide - 1 <= last; i += 2 * kWide) {
    Wide low = test(t + i), high = test(t + i + kWide);
    if (None(Or(low, high))) continue;
    low = test.Fourth(t + i, low);
    high = test.Fourth(t + i + kWide, high);
    if (None(Or(low, high))) continue;
    return i + static_cast<size_t>(__builtin_ctzll(WideMask(low, high)));
  }
  if (i + kWide - 1 <= last) {
    if (const uint64_t mask = WideMask(test.Fourth(t + i, test(t + i))))
      return i + static_cast<size_t>(__builtin_ctzll(mask));
    i += kWide;
  }
  if (i > last) return last + 1;
  // Fewer than kWide windows left: the block of the last kWide, whose bits
  // below i are dropped (those windows did not pass).
  const size_t from = last + 1 - kWide;
  const uint64_t mask = WideMask(test.Fourth(t + from, test(t + from))) >> (i - from);
  return mask ? i + static_cast<size_t>(__builtin_ctzll(mask)) : last + 1;
}

// PreviousPassingWindow over a long stretch, for i >= kWide - 1.  Loop: no
// window start above i passes.
template <bool Third, bool Fold>
int64_t PreviousPassingWindowWide(const WindowFilter &f, const unsigned char *t, int64_t i) {
  QP_DASSERT(i >= kWide - 1);
  const WideTest<Third, Fold> test(f);
  for (; i >= 2 * kWide - 1; i -= 2 * kWide) {
    const unsigned char *c = t + i - 2 * kWide + 1;
    Wide low = test(c), high = test(c + kWide);
    if (None(Or(low, high))) continue;
    low = test.Fourth(c, low);
    high = test.Fourth(c + kWide, high);
    if (None(Or(low, high))) continue;
    const uint64_t mask = WideMask(low, high);
    return i - 2 * kWide + 1 + (63 - __builtin_clzll(mask));
  }
  if (i >= kWide - 1) {
    const unsigned char *c = t + i - kWide + 1;
    if (const uint64_t mask = WideMask(test.Fourth(c, test(c))))
      return i - kWide + 1 + (63 - __builtin_clzll(mask));
    i -= kWide;
  }
  if (i < 0) return -1;
  // Fewer than kWide windows left: the block of the first kWide, whose
  // bits above i are dropped.
  const uint64_t mask = WideMask(test.Fourth(t, test(t))) & ((uint64_t{2} << i) - 1);
  return mask ? 63 - __builtin_clzll(mask) : -1;
}

// The entries of a unit's table: the stretch's test chosen once per call.
inline size_t NextPassingWindowLong(const WindowFilter &f, const unsigned char *t, size_t i,
                                    size_t last) {
  QP_DASSERT(i <= last && last - i >= static_cast<size_t>(kLongWalk));
  if (f.third)
    return f.folded ? NextPassingWindowWide<true, true>(f, t, i, last)
                    : NextPassingWindowWide<true, false>(f, t, i, last);
  return f.folded ? NextPassingWindowWide<false, true>(f, t, i, last)
                  : NextPassingWindowWide<false, false>(f, t, i, last);
}

inline int64_t PreviousPassingWindowLong(const WindowFilter &f, const unsigned char *t, int64_t i) {
  QP_DASSERT(i >= kLongWalk);
  if (f.third)
    return f.folded ? PreviousPassingWindowWide<true, true>(f, t, i)
                    : PreviousPassingWindowWide<true, false>(f, t, i);
  return f.folded ? PreviousPassingWindowWide<false, true>(f, t, i)
                  : PreviousPassingWindowWide<false, false>(f, t, i);
}
#endif

#endif
