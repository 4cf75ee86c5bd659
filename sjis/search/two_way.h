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
// text, see scan.cpp) keeps the bound as long as each byte's own cost is
// amortised over the text.
//
// Text and pattern are read through accessors, t(j) and x(i), so that one
// matcher serves the forward and the mirrored (backward) searches and the
// exact and the folded texts.
#ifndef SJIS_SEARCH_TWO_WAY_H
#define SJIS_SEARCH_TWO_WAY_H

#include <stdint.h>

#include "sjis/debug_assert.h"

// The order of bytes under which MaximalSuffix takes a suffix as greatest.
enum class SuffixOrder : uint8_t { kByteOrder, kReversedOrder };

// Finds the maximal suffix of x under `order`: gives the index before it
// (-1: the whole of x), and in *period the period of that suffix.
template <class Pattern>
int64_t MaximalSuffix(const Pattern &x, int64_t m, SuffixOrder order, int64_t *period) {
  const bool reversed = order == SuffixOrder::kReversedOrder;
  // Loop over the bytes of x before j + k, the next one compared:
  //   ms  the index before the candidate suffix x[ms + 1, j + k) (-1: from x's start), ms < j;
  //   p   the candidate's period, of which j - ms is a multiple;
  //   k   one more than the bytes after j that repeat the candidate's first ones, 1 <= k <= p.
  // Invariant: x[j + 1, j + k) == x[ms + 1, ms + k); the maximal suffix of x begins after ms;
  // no stretch of x[0, j + k) that begins after ms + 1 ranks above the candidate's of its length.
  int64_t ms = -1, j = 0, k = 1, p = 1;
  while (j + k < m) {
    QP_DASSERT(ms < j && 1 <= k && k <= p);
    unsigned char a = x(j + k), b = x(ms + k);
    if (reversed ? b < a : a < b) {
      // x(j + k) ranks below: the candidate takes it, one period of all its bytes.
      j += k;
      k = 1;
      p = j - ms;
    } else if (a == b) {
      // The period repeats one byte further; after a whole one, j moves on by it.
      if (k != p) {
        k++;
      } else {
        j += p;
        k = 1;
      }
    } else {
      // x(j + k) ranks above: a new candidate begins at j + 1.
      ms = j++;
      k = p = 1;
    }
  }
  *period = p;
  return ms;
}

// Gives the start of the right part of x's critical factorization, and in
// *period the period of that right part (its local period, at most
// m - start).
template <class Pattern>
int64_t CriticalFactorization(const Pattern &x, int64_t m, int64_t *period) {
  // A pattern of one or two bytes needs neither scan: the split before its
  // last byte is critical (there the local period is 1 when the two bytes
  // agree and 2 when they differ, the pattern's own period either way), and
  // that right part, one byte, has period 1.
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

// Gives the lowest j from 0 to n - m at which x occurs in t and accept(j)
// holds, or -1.  accept is asked about occurrences only, in rising order.
template <class Text, class Pattern, class Accept>
int64_t TwoWayFind(Text &t, int64_t n, const Pattern &x, int64_t m, Accept &accept) {
  QP_DASSERT(m >= 1);
  if (n < m) return -1;
  int64_t period, suffix = CriticalFactorization(x, m, &period);
  // Whether all of x has the right part's period: x[0, i) recurs at x[period, period + i).
  bool periodic = true;
  for (int64_t i = 0; i < suffix && periodic; i++) periodic = x(i) == x(i + period);
  // j: the window's start, x(0) over t(j).  Invariant of both loops below: no window that
  // starts before j holds an occurrence that accept takes.
  int64_t j = 0;
  if (periodic) {
    // memory: the window's first bytes known to agree, 0 or m - period (suffix <= period).
    // Invariant: x[0, memory) == t[j, j + memory).
    int64_t memory = 0;
    QP_DASSERT(suffix <= period);
    while (j <= n - m) {
      // The right part, rising.  Invariant: x[max(suffix, memory), i) agrees with the window.
      int64_t i = suffix > memory ? suffix : memory;
      while (i < m && x(i) == t(i + j)) i++;
      if (i < m) {
        // The critical factorization rules out every window up to i - suffix further on.
        j += i - suffix + 1;
        memory = 0;
        continue;
      }
      // The left part, falling.  Invariant: x[i + 1, m) agrees with the window.
      i = suffix - 1;
      while (i >= memory && x(i) == t(i + j)) i--;
      if (i < memory && accept(j)) return j;
      // The window's last m - period bytes agree with x's right part, so, x being periodic,
      // with the first ones of the window one period on.
      j += period;
      memory = m - period;
    }
    return -1;
  }
  // Without that period x has none below max(suffix, m - suffix) + 1 (the critical
  // factorization), so no window short of that far on holds it once this one's right part agrees.
  const int64_t shift = (suffix > m - suffix ? suffix : m - suffix) + 1;
  while (j <= n - m) {
    // The right part, rising.  Invariant: x[suffix, i) agrees with the window.
    int64_t i = suffix;
    while (i < m && x(i) == t(i + j)) i++;
    if (i < m) {
      j += i - suffix + 1;
      continue;
    }
    // The left part, falling.  Invariant: x[i + 1, m) agrees with the window.
    i = suffix - 1;
    while (i >= 0 && x(i) == t(i + j)) i--;
    if (i < 0 && accept(j)) return j;
    j += shift;
  }
  return -1;
}

#endif
