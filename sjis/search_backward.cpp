// Backward searches, the mirror of the forward ones: the candidate c moves
// from the highest offset down to the region start, and the text byte under
// the window's first byte picks the skip.  c stays within -m..L - m and is
// kept in 64 bits, so it cannot overflow.
//
// Boundary tests stay linear in the region: candidates only move down, and
// the run of lead-byte values found before one candidate serves every lower
// candidate inside that run, so each byte is walked over at most once per
// search.
//
// A one-byte key is found with memrchr where the C library has it (for the
// folded search, a key that is no letter); where the target has SSE2 or
// NEON the other keys reach their candidates through the 16-window filter
// (sjis/window_filter.h), highest window first, behind the same candidate
// tests, so the occurrence found is the one the plain scan finds.
#include <string.h>

#include "sjis/char_model.h"
#include "sjis/compare.h"
#include "sjis/search.h"
#include "sjis/window_filter.h"

enum CandidateTest { kAnyByte, kCharBoundary };

// The boundary test for candidates that come in falling order.  runStart is
// where the run of lead bytes before the latest tested candidate begins;
// every candidate from there up to that one shares it.
struct FallingBoundaries {
  const unsigned char *start;
  const unsigned char *runStart;
};

static bool IsBoundary(FallingBoundaries *b, const unsigned char *c) {
  if (c < b->runStart) b->runStart = LeadRunStart(b->start, c);
  return ((c - b->runStart) & 1) == 0;
}

// The highest offset from i down that holds `key`, or -1.  memrchr is the
// GNU C library's; elsewhere (the Windows C runtime) a plain loop.
static int64_t PreviousByte(const unsigned char *start, int64_t i, unsigned char key) {
#if defined(__GLIBC__)
  const void *at = memrchr(start, key, static_cast<size_t>(i + 1));
  return at ? static_cast<const unsigned char *>(at) - start : -1;
#else
  while (i >= 0 && start[i] != key) i--;
  return i;
#endif
}

#if QP_SEARCH_VECTOR

static const unsigned char *ScanExactBack(const unsigned char *start, int32_t L,
                                          const unsigned char *pattern, int32_t m,
                                          const ShiftTable *, CandidateTest test) {
  if (L < m) return nullptr;
  FallingBoundaries boundaries = {start, start + L};  // above every candidate
  const WindowFilter filter = MakeWindowFilter(pattern, m, false);
  for (int64_t c = L - m; c >= 0; c--) {
    c = m == 1 ? PreviousByte(start, c, pattern[0]) : PreviousPassingWindow(start, c, filter);
    if (c < 0) break;
    if (memcmp(start + c, pattern, static_cast<size_t>(m)) == 0 &&
        (test == kAnyByte || IsBoundary(&boundaries, start + c)))
      return start + c;
  }
  return nullptr;
}

#else

static const unsigned char *ScanExactBack(const unsigned char *start, int32_t L,
                                          const unsigned char *pattern, int32_t m,
                                          const ShiftTable *table, CandidateTest test) {
  if (L < m) return nullptr;
  FallingBoundaries boundaries = {start, start + L};  // above every candidate
  for (int64_t c = L - m; c >= 0;) {
    if (m == 1 && (c = PreviousByte(start, c, pattern[0])) < 0) break;
    unsigned char k = start[c];
    if (k == pattern[0] && CompareBytes(start + c, m, pattern, m) == 0 &&
        (test == kAnyByte || IsBoundary(&boundaries, start + c)))
      return start + c;
    c -= table->shifts[k];
  }
  return nullptr;
}

#endif

const unsigned char *SearchBytesBack(const unsigned char *start, int32_t L,
                                     const unsigned char *pattern, int32_t m,
                                     const ShiftTable *table) {
  return ScanExactBack(start, L, pattern, m, table, kAnyByte);
}

const unsigned char *SearchCharsBack(const unsigned char *start, int32_t L,
                                     const unsigned char *pattern, int32_t m,
                                     const ShiftTable *table) {
  return ScanExactBack(start, L, pattern, m, table, kCharBoundary);
}

const unsigned char *SearchCharsFoldedBack(const unsigned char *start, int32_t L,
                                           const unsigned char *pattern, int32_t m,
                                           const ShiftTable *table) {
  if (L < m) return nullptr;
  const unsigned char *folded = table->foldedPattern;
  FallingBoundaries boundaries = {start, start + L};
  const bool byteKey = m == 1 && (folded[0] < 'A' || folded[0] > 'Z');
#if QP_SEARCH_VECTOR
  const WindowFilter filter = MakeWindowFilter(folded, m, true);
  for (int64_t c = L - m; c >= 0; c--) {
    c = byteKey ? PreviousByte(start, c, folded[0]) : PreviousPassingWindow(start, c, filter);
    if (c < 0) break;
    const unsigned char *p = start + c;
    if (FoldedBytesMatch(p, folded, m) && IsBoundary(&boundaries, p) &&
        CompareCharsFolded(p, m, pattern, m) == 0)
      return p;
  }
#else
  for (int64_t c = L - m; c >= 0;) {
    if (byteKey && (c = PreviousByte(start, c, folded[0])) < 0) break;
    const unsigned char *p = start + c;
    unsigned char k = FoldAscii(p[0]);
    if (k == folded[0]) {
      int32_t i = 1;
      while (i < m && FoldAscii(p[i]) == folded[i]) i++;
      if (i == m && IsBoundary(&boundaries, p) && CompareCharsFolded(p, m, pattern, m) == 0) return p;
    }
    c -= table->shifts[k];
  }
#endif
  return nullptr;
}
