// Forward searches.  The window [c, w] moves from the region start towards
// its end; the text byte under the window's last byte w picks the skip.
// Offsets are unsigned: w < L <= 2^31 - 1 and a skip is at most m, so w plus
// a skip stays below 2^32.
#include <stddef.h>

#include "sjis/char_model.h"
#include "sjis/compare.h"
#include "sjis/search.h"

enum CandidateTest { kAnyByte, kCharBoundary };

static const unsigned char *ScanExact(const unsigned char *start, int32_t L,
                                      const unsigned char *pattern, int32_t m,
                                      const ShiftTable *table, CandidateTest test) {
  if (L < m) return nullptr;
  const size_t end = static_cast<size_t>(L), last = static_cast<size_t>(m) - 1;
  const unsigned char key = pattern[last];
  for (size_t w = last; w < end;) {
    unsigned char k = start[w];
    const unsigned char *c = start + (w - last);
    if (k == key && CompareBytes(c, m - 1, pattern, m - 1) == 0) {
      if (test == kAnyByte || IsCharBoundary(start, c)) return c;
      w++;  // c is a second byte: start over with the window at c + 1
      continue;
    }
    w += static_cast<size_t>(table->shifts[k]);
  }
  return nullptr;
}

const unsigned char *SearchBytes(const unsigned char *start, int32_t L, const unsigned char *pattern,
                                 int32_t m, const ShiftTable *table) {
  return ScanExact(start, L, pattern, m, table, kAnyByte);
}

const unsigned char *SearchChars(const unsigned char *start, int32_t L, const unsigned char *pattern,
                                 int32_t m, const ShiftTable *table) {
  return ScanExact(start, L, pattern, m, table, kCharBoundary);
}

// One-byte pattern: walk the characters, stepping over two-byte ones unread.
static const unsigned char *WalkOne(const unsigned char *start, int32_t L, unsigned char key) {
  const size_t end = L > 0 ? static_cast<size_t>(L) : 0;
  for (size_t p = 0; p < end;) {
    unsigned char b = start[p];
    if (IsLeadByte(b)) {
      p += 2;
    } else if (FoldAscii(b) == key) {
      return start + p;
    } else {
      p++;
    }
  }
  return nullptr;
}

// Two-byte pattern: a two-byte character as it is, or two folded bytes.
static const unsigned char *WalkTwo(const unsigned char *start, int32_t L,
                                    const unsigned char *pattern) {
  const bool wide = IsLeadByte(pattern[0]);
  const unsigned char k0 = wide ? pattern[0] : FoldAscii(pattern[0]);
  const unsigned char k1 = wide ? pattern[1] : FoldAscii(pattern[1]);
  const size_t end = L > 0 ? static_cast<size_t>(L) : 0;
  for (size_t p = 0; p + 2 <= end;) {
    unsigned char b = start[p];
    if (IsLeadByte(b)) {
      if (b == k0 && start[p + 1] == k1) return start + p;
      p += 2;
    } else {
      if (FoldAscii(b) == k0 && FoldAscii(start[p + 1]) == k1) return start + p;
      p++;
    }
  }
  return nullptr;
}

const unsigned char *SearchCharsFolded(const unsigned char *start, int32_t L,
                                       const unsigned char *pattern, int32_t m,
                                       const ShiftTable *table) {
  if (m == 1) return WalkOne(start, L, table->foldedPattern[0]);
  if (m == 2) return WalkTwo(start, L, pattern);
  if (L < m) return nullptr;
  const unsigned char *folded = table->foldedPattern;
  const size_t end = static_cast<size_t>(L), last = static_cast<size_t>(m) - 1;
  for (size_t w = last; w < end;) {
    unsigned char k = FoldAscii(start[w]);
    const unsigned char *c = start + (w - last);
    if (k == folded[last]) {
      size_t i = last;
      while (i > 0 && FoldAscii(c[i - 1]) == folded[i - 1]) i--;
      if (i == 0 && IsCharBoundary(start, c) && CompareCharsFolded(c, m, pattern, m) == 0) return c;
    }
    w += static_cast<size_t>(table->shifts[k]);
  }
  return nullptr;
}
