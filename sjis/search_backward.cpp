// Backward searches, the mirror of the forward ones: the candidate c moves
// from the highest offset down to the region start, and the text byte under
// the window's first byte picks the skip.  c stays within -m..L - m, so the
// signed offsets cannot overflow once L >= m.
#include "sjis/char_model.h"
#include "sjis/compare.h"
#include "sjis/search.h"

enum CandidateTest { kAnyByte, kCharBoundary };

static const unsigned char *ScanExactBack(const unsigned char *start, int32_t L,
                                          const unsigned char *pattern, int32_t m,
                                          const ShiftTable *table, CandidateTest test) {
  if (L < m) return nullptr;
  for (int32_t c = L - m; c >= 0;) {
    unsigned char k = start[c];
    if (k == pattern[0] && CompareBytes(start + c, m, pattern, m) == 0 &&
        (test == kAnyByte || IsCharBoundary(start, start + c)))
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
  for (int32_t c = L - m; c >= 0;) {
    const unsigned char *p = start + c;
    unsigned char k = FoldAscii(p[0]);
    if (k == folded[0]) {
      int32_t i = 1;
      while (i < m && FoldAscii(p[i]) == folded[i]) i++;
      if (i == m && IsCharBoundary(start, p) && CompareCharsFolded(p, m, pattern, m) == 0) return p;
    }
    c -= table->shifts[k];
  }
  return nullptr;
}
