// Two-way string matching (Crochemore and Perrin, "Two-way string-matching",
// J. ACM 38(3), 1991), the searches' guaranteed-linear way to the
// occurrences of a pattern.  Private to the searches.
//
// The pattern x (m bytes) is split at a critical factorization x = uv found
// from two maximal suffixes; a window is compared right part first, left to
// right, then left part, right to left.  A mismatch in the right part moves
// the window past the mismatch; one in the left part (or an occurrence)
// moves it by the period of x when x is periodic beyond the factorization,
// remembering the part that is known to agree, else by
// max(|u|, |v|) + 1.  Every occurrence is met, in rising order.
//
// Bound: at most 2n - m text bytes compared for a text of n bytes, plus
// fewer than 2m pattern comparisons to split the pattern; constant extra
// space, no table.  Right-part scans cover disjoint, rising stretches of the
// text and so do left-part scans, so each text byte is read at most twice:
// a text whose bytes cost more than one load each (the folded searches'
// text, see search.cpp) keeps the bound as long as each byte's own cost is
// amortised over the text.
//
// Text and pattern are read through accessors, t(j) and x(i), so that one
// matcher serves the forward and the mirrored (backward) searches and the
// exact and the folded texts.
#ifndef SJIS_TWO_WAY_H
#define SJIS_TWO_WAY_H

#include <stdint.h>

// The order of bytes under which MaximalSuffix takes a suffix as greatest.
enum class SuffixOrder : uint8_t { kByteOrder, kReversedOrder };

// The maximal suffix of x under `order`: the index before it (-1: the whole
// of x), and in *period the period of that suffix.
template <class Pattern>
int64_t MaximalSuffix(const Pattern &x, int64_t m, SuffixOrder order, int64_t *period) {
  const bool reversed = order == SuffixOrder::kReversedOrder;
  int64_t ms = -1, j = 0, k = 1, p = 1;
  while (j + k < m) {
    unsigned char a = x(j + k), b = x(ms + k);
    if (reversed ? b < a : a < b) {
      j += k;
      k = 1;
      p = j - ms;
    } else if (a == b) {
      if (k != p) {
        k++;
      } else {
        j += p;
        k = 1;
      }
    } else {
      ms = j++;
      k = p = 1;
    }
  }
  *period = p;
  return ms;
}

// Start of the right part of x's critical factorization; *period is the
// period of that right part (its local period, at most m - start).
template <class Pattern>
int64_t CriticalFactorization(const Pattern &x, int64_t m, int64_t *period) {
  if (m < 3) {
    *period = 1;
    return m - 1;
  }
  // The later of the two maximal suffixes starts the right part.
  int64_t forwardPeriod, reversedPeriod;
  const int64_t ms = MaximalSuffix(x, m, SuffixOrder::kByteOrder, &forwardPeriod);
  const int64_t msr = MaximalSuffix(x, m, SuffixOrder::kReversedOrder, &reversedPeriod);
  *period = msr < ms ? forwardPeriod : reversedPeriod;
  return (msr < ms ? ms : msr) + 1;
}

// The lowest j from 0 to n - m at which x occurs in t and accept(j) holds,
// or -1.  accept is asked about occurrences only, in rising order.
template <class Text, class Pattern, class Accept>
int64_t TwoWayFind(Text &t, int64_t n, const Pattern &x, int64_t m, Accept &accept) {
  if (n < m) return -1;
  int64_t period, suffix = CriticalFactorization(x, m, &period);
  bool periodic = true;  // x[0, suffix) recurs at x[period, period + suffix)
  for (int64_t i = 0; i < suffix && periodic; i++) periodic = x(i) == x(i + period);
  int64_t j = 0;
  if (periodic) {
    int64_t memory = 0;  // bytes at the window's start known to agree
    while (j <= n - m) {
      int64_t i = suffix > memory ? suffix : memory;
      while (i < m && x(i) == t(i + j)) i++;
      if (i < m) {
        j += i - suffix + 1;
        memory = 0;
        continue;
      }
      i = suffix - 1;
      while (i >= memory && x(i) == t(i + j)) i--;
      if (i < memory && accept(j)) return j;
      j += period;
      memory = m - period;
    }
    return -1;
  }
  const int64_t shift = (suffix > m - suffix ? suffix : m - suffix) + 1;
  while (j <= n - m) {
    int64_t i = suffix;
    while (i < m && x(i) == t(i + j)) i++;
    if (i < m) {
      j += i - suffix + 1;
      continue;
    }
    i = suffix - 1;
    while (i >= 0 && x(i) == t(i + j)) i--;
    if (i < 0 && accept(j)) return j;
    j += shift;
  }
  return -1;
}

#endif
