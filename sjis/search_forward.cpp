// Forward searches.  Each gives the lowest offset that passes its candidate
// test: for SearchBytes an exact match anywhere; for SearchChars an exact
// match on a character boundary; for SearchCharsFolded a match of the folded
// bytes on a boundary that CompareCharsFolded confirms (and, for one and two
// bytes, the walks' own rules).  Two ways to reach the candidates give that
// same offset:
//
// - the plain scan, after Boyer-Moore-Horspool: the window [c, w] moves from
//   the region start towards its end and the text byte under its last byte
//   picks the skip, which never passes over a window that could match;
// - where the target has SSE2 or NEON, a filter that tests two bytes of 16
//   windows at once and hands on only the windows that pass
//   (sjis/window_filter.h).
//
// A one-byte exact key is found with memchr on every target.
//
// Boundary tests stay linear in the region: each search remembers the latest
// position it knows to be a boundary (the region start, an accepted
// candidate, or c - 1 for a candidate c that is a second byte) and tests the
// next candidate from there, so a long run of lead-byte values is walked
// over once, not once per candidate.
//
// Offsets are unsigned: w < L <= 2^31 - 1 and a skip is at most m, so w plus
// a skip stays below 2^32.
#include <stddef.h>
#include <string.h>

#include "sjis/char_model.h"
#include "sjis/compare.h"
#include "sjis/search.h"
#include "sjis/window_filter.h"

enum CandidateTest { kAnyByte, kCharBoundary };

// A one-byte key with memchr; for characters every hit is tested for a
// boundary from the latest one known.
static const unsigned char *FindByte(const unsigned char *start, int32_t L, unsigned char key,
                                     CandidateTest test) {
  const unsigned char *known = start, *end = start + L;
  for (const unsigned char *at = start; at < end; at++) {
    at = static_cast<const unsigned char *>(memchr(at, key, static_cast<size_t>(end - at)));
    if (!at || test == kAnyByte || IsCharBoundary(known, at)) return at;
    known = at - 1;  // `at` is the second byte of the character there
  }
  return nullptr;
}

#if QP_SEARCH_VECTOR

static const unsigned char *ScanExact(const unsigned char *start, int32_t L,
                                      const unsigned char *pattern, int32_t m,
                                      const ShiftTable *, CandidateTest test) {
  if (L < m) return nullptr;
  if (m == 1) return FindByte(start, L, pattern[0], test);
  const WindowFilter filter = MakeWindowFilter(pattern, m, false);
  const size_t last = static_cast<size_t>(L - m);
  const unsigned char *known = start;
  for (size_t i = 0; (i = NextPassingWindow(start, i, last, filter)) <= last; i++) {
    const unsigned char *c = start + i;
    if (memcmp(c, pattern, static_cast<size_t>(m)) != 0) continue;
    if (test == kAnyByte || IsCharBoundary(known, c)) return c;
    known = c - 1;
  }
  return nullptr;
}

#else

static const unsigned char *ScanExact(const unsigned char *start, int32_t L,
                                      const unsigned char *pattern, int32_t m,
                                      const ShiftTable *table, CandidateTest test) {
  if (L < m) return nullptr;
  if (m == 1) return FindByte(start, L, pattern[0], test);
  const size_t end = static_cast<size_t>(L), last = static_cast<size_t>(m) - 1;
  const unsigned char key = pattern[last];
  const unsigned char *known = start;
  for (size_t w = last; w < end;) {
    unsigned char k = start[w];
    const unsigned char *c = start + (w - last);
    if (k == key && CompareBytes(c, m - 1, pattern, m - 1) == 0) {
      if (test == kAnyByte || IsCharBoundary(known, c)) return c;
      known = c - 1;
      w++;  // c is a second byte: start over with the window at c + 1
      continue;
    }
    w += static_cast<size_t>(table->shifts[k]);
  }
  return nullptr;
}

#endif

const unsigned char *SearchBytes(const unsigned char *start, int32_t L, const unsigned char *pattern,
                                 int32_t m, const ShiftTable *table) {
  return ScanExact(start, L, pattern, m, table, kAnyByte);
}

const unsigned char *SearchChars(const unsigned char *start, int32_t L, const unsigned char *pattern,
                                 int32_t m, const ShiftTable *table) {
  return ScanExact(start, L, pattern, m, table, kCharBoundary);
}

// The key of the two-byte walk: a two-byte character as it is, or two
// folded bytes.
struct PairKey {
  unsigned char k0, k1;
};

static PairKey MakePairKey(const unsigned char *pattern) {
  const bool wide = IsLeadByte(pattern[0]);
  return {wide ? pattern[0] : FoldAscii(pattern[0]), wide ? pattern[1] : FoldAscii(pattern[1])};
}

// Whether the two-byte walk, standing on the character at p, matches there.
static bool PairMatches(const unsigned char *p, PairKey key) {
  if (IsLeadByte(p[0])) return p[0] == key.k0 && p[1] == key.k1;
  return FoldAscii(p[0]) == key.k0 && FoldAscii(p[1]) == key.k1;
}

#if QP_SEARCH_VECTOR

const unsigned char *SearchCharsFolded(const unsigned char *start, int32_t L,
                                       const unsigned char *pattern, int32_t m,
                                       const ShiftTable *table) {
  if (L < m) return nullptr;
  const unsigned char *folded = table->foldedPattern;
  if (m == 1) {
    if (IsLeadByte(folded[0])) return nullptr;  // the walk steps over every lead byte
    if (folded[0] < 'A' || folded[0] > 'Z') return FindByte(start, L, folded[0], kCharBoundary);
  }
  const WindowFilter filter = MakeWindowFilter(folded, m, true);
  const PairKey pair = m == 2 ? MakePairKey(pattern) : PairKey{0, 0};
  const size_t last = static_cast<size_t>(L - m);
  const unsigned char *known = start;
  for (size_t i = 0; (i = NextPassingWindow(start, i, last, filter)) <= last; i++) {
    const unsigned char *c = start + i;
    if (!FoldedBytesMatch(c, folded, m)) continue;
    if (!IsCharBoundary(known, c)) {
      known = c - 1;
      continue;
    }
    known = c;
    if (m == 1 || (m == 2 ? PairMatches(c, pair) : CompareCharsFolded(c, m, pattern, m) == 0))
      return c;
  }
  return nullptr;
}

#else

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
  const PairKey key = MakePairKey(pattern);
  const size_t end = L > 0 ? static_cast<size_t>(L) : 0;
  for (size_t p = 0; p + 2 <= end; p += static_cast<size_t>(CharWidth(start[p]))) {
    if (PairMatches(start + p, key)) return start + p;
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
  const unsigned char *known = start;
  for (size_t w = last; w < end;) {
    unsigned char k = FoldAscii(start[w]);
    const unsigned char *c = start + (w - last);
    if (k == folded[last]) {
      size_t i = last;
      while (i > 0 && FoldAscii(c[i - 1]) == folded[i - 1]) i--;
      if (i == 0) {
        if (!IsCharBoundary(known, c)) {
          known = c - 1;
        } else {
          known = c;
          if (CompareCharsFolded(c, m, pattern, m) == 0) return c;
        }
      }
    }
    w += static_cast<size_t>(table->shifts[k]);
  }
  return nullptr;
}

#endif
