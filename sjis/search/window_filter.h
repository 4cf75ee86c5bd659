// The 16-window filter in front of the searches' candidate tests, on
// targets with SSE2 or NEON (QP_SEARCH_VECTOR, sjis/units/vector.h).
//
// A window of the pattern's length at c passes when its byte 0 is one of
// first[0..1] and its byte d one of other[0..1] (a letter's two cases when
// folding, one value twice otherwise).  Every window that could match
// passes, so a search that runs its own candidate test on every passing
// window, in order, accepts the same window as a scan of every offset.
// d is the last pattern byte unlike byte 0, so that a text that repeats the
// pattern's first byte does not pass every window.
//
// Blocks of 16 windows are loaded only when all 16 lie in the region, so no
// byte outside it is read; the rest is tested one window at a time.
#ifndef SJIS_SEARCH_WINDOW_FILTER_H
#define SJIS_SEARCH_WINDOW_FILTER_H

#include <stdint.h>

#include "sjis/chars/model.h"
#include "sjis/search/kind.h"
#include "sjis/units/vector.h"

#if QP_SEARCH_VECTOR
#include <stddef.h>

struct WindowFilter {
  size_t d;
  unsigned char first[2], other[2];
};

inline void FilterCases(unsigned char b, Folding folding, unsigned char out[2]) {
  out[0] = b;
  out[1] = folding == Folding::kAsciiFolded && IsAsciiUpper(b) ? OtherCase(b) : b;
}

// `source` is the pattern (m >= 1 bytes), or its folded copy when folding.
inline WindowFilter MakeWindowFilter(const unsigned char *source, int32_t m, Folding folding) {
  WindowFilter filter;
  size_t d = static_cast<size_t>(m) - 1;
  while (d > 0 && source[d] == source[0]) d--;
  filter.d = d > 0 ? d : static_cast<size_t>(m) - 1;
  FilterCases(source[0], folding, filter.first);
  FilterCases(source[filter.d], folding, filter.other);
  return filter;
}

inline bool WindowPasses(const WindowFilter &f, const unsigned char *c) {
  unsigned char a = c[0], b = c[f.d];
  return (a == f.first[0] || a == f.first[1]) && (b == f.other[0] || b == f.other[1]);
}

// Bit j set when the window at c + j passes, for the 16 windows from c.
inline unsigned PassingWindows(const WindowFilter &f, const unsigned char *c) {
#if QP_VECTOR_NEON
  uint8x16_t a = vld1q_u8(c), b = vld1q_u8(c + f.d);
  uint8x16_t hit =
      vandq_u8(vorrq_u8(vceqq_u8(a, vdupq_n_u8(f.first[0])), vceqq_u8(a, vdupq_n_u8(f.first[1]))),
               vorrq_u8(vceqq_u8(b, vdupq_n_u8(f.other[0])), vceqq_u8(b, vdupq_n_u8(f.other[1]))));
  return NeonMask16(hit);
#else
  const __m128i f0 = _mm_set1_epi8(static_cast<char>(f.first[0]));
  const __m128i f1 = _mm_set1_epi8(static_cast<char>(f.first[1]));
  const __m128i o0 = _mm_set1_epi8(static_cast<char>(f.other[0]));
  const __m128i o1 = _mm_set1_epi8(static_cast<char>(f.other[1]));
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + f.d));
  __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1)),
                              _mm_or_si128(_mm_cmpeq_epi8(b, o0), _mm_cmpeq_epi8(b, o1)));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
#endif
}

// The lowest window start from i up to last (= n - m) that passes, or
// last + 1.
inline size_t NextPassingWindow(const unsigned char *t, size_t i, size_t last,
                                const WindowFilter &f) {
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

#endif
#endif
