// Backward searches, the mirror of the forward ones: the candidate c moves
// from the highest offset down to the region start, and the text byte under
// the window's first byte picks the skip.  c stays within -m..L - m, so the
// signed offsets cannot overflow once L >= m.
//
// Boundary tests stay linear in the region: candidates only move down, and
// the run of lead-byte values found before one candidate serves every lower
// candidate inside that run, so each byte is walked over at most once per
// search.
#include "sjis/char_model.h"
#include "sjis/compare.h"
#include "sjis/search.h"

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

static const unsigned char *ScanExactBack(const unsigned char *start, int32_t L,
                                          const unsigned char *pattern, int32_t m,
                                          const ShiftTable *table, CandidateTest test) {
  if (L < m) return nullptr;
  FallingBoundaries boundaries = {start, start + L};  // above every candidate
  for (int32_t c = L - m; c >= 0;) {
    unsigned char k = start[c];
    if (k == pattern[0] && CompareBytes(start + c, m, pattern, m) == 0 &&
        (test == kAnyByte || IsBoundary(&boundaries, start + c)))
      return start + c;
    c -= table->shifts[k];
  }
  return nullptr;
}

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
  for (int32_t c = L - m; c >= 0;) {
    const unsigned char *p = start + c;
    unsigned char k = FoldAscii(p[0]);
    if (k == folded[0]) {
      int32_t i = 1;
      while (i < m && FoldAscii(p[i]) == folded[i]) i++;
      if (i == m && IsBoundary(&boundaries, p) && CompareCharsFolded(p, m, pattern, m) == 0) return p;
    }
    c -= table->shifts[k];
  }
  return nullptr;
}
