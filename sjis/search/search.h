// The searches: find a pattern inside a region of text with a table
// prepared for one kind of search (sjis/search/kind.h, sjis/search/shift_table.h).
//
// Search takes the region (start, n) and gives the address of the first
// byte of the occurrence found, or null.  An occurrence lies wholly inside
// the region.  n < m (n of 0 or less included) gives null without reading
// a text byte.  Nothing outside the region, the pattern and the table is
// read; nothing is written or allocated, so one table serves any number of
// searches.
//
// The region start counts as a character boundary: the character searches
// judge boundaries from it (IsCharBoundary) and never look before it.
//
// What each kind accepts, at a window c of m bytes:
//   Bytes       the m bytes equal the pattern's.
//   Chars       the same, and c is a character boundary.
//   CharsFolded the bytes after FoldAscii equal the pattern's after
//               FoldAscii, then c is a character boundary, then
//               CompareCharsFolded of window and pattern gives 0 (so
//               one-byte characters compare folded, two-byte ones exactly;
//               a pattern that ends in a lead byte matches the first byte of
//               a two-byte character there).  One exception, forward only:
//               a one-byte pattern that is a lead byte is never found, as a
//               walk by characters steps over every lead byte.
// The forward kinds give the accepted window nearest the region start, the
// backward kinds the one nearest its end.
//
// Time: O(n + m) on every input and every target (the rule and two-way
// compare at most 4n + 9m + 280 bytes), and no allocation: once the rule's
// work outgrows a fixed multiple of the bytes passed (scan.cpp), the
// two-way matcher (sjis/search/two_way.h) finishes the region in at most two
// comparisons a byte.
#ifndef SJIS_SEARCH_SEARCH_H
#define SJIS_SEARCH_SEARCH_H

#include <stdint.h>

#include "sjis/always_inline.h"
#include "sjis/chars/boundaries.h"
#include "sjis/chars/model.h"
#include "sjis/debug_assert.h"
#include "sjis/search/candidates.h"
#include "sjis/search/shift_table.h"
#include "sjis/tuning.h"
#include "sjis/units/long_walks.h"

// A cursor on the rest of a region, for the walks that search it again and
// again: its first byte, a character start (the region start, or a byte
// right after an occurrence), and n, the bytes from there to the region's
// end.
struct RegionCursor {
  const unsigned char *start;
  int32_t n;
};

// Searches as Search does, without its first look, for n >= m: runs the
// rule over the target's candidates, and two-way once the rule's work
// outgrows the bytes passed.
const unsigned char *ScanCandidates(const ShiftTable &table, const unsigned char *start, int32_t n);

// Answers the commonest call, a one-byte key that needs no folding (a
// separator, a punctuation mark), without the scans' set-up: the byte
// nearest the region's start (its end, backward) is the occurrence when it
// may begin one there.  Gives its offset, -1 when the byte is absent, or
// kUndecided when the scans must decide: the byte lies on a second byte,
// or it is the one-byte lead-byte pattern that the forward folded search
// never finds.  Reads each byte of the region at most once and walks back
// over the lead bytes before the byte found.
constexpr int64_t kUndecided = -2;

// Gives the offset `at` of the key's byte as the occurrence, or kUndecided
// when a character search finds it on a second byte.
inline int64_t Decided(const ShiftTable &t, const unsigned char *start, int64_t at) {
  if (t.kind.test == CandidateTest::kAnyByte) return at;
  return IsCharBoundary(start, start + at) ? at : kUndecided;
}

QP_ALWAYS_INLINE int64_t DecideByByteKey(const ShiftTable &t, const unsigned char *start,
                                         int32_t n) {
  const unsigned char key = static_cast<unsigned char>(t.filter.oneByteKey);
  const bool forward = t.kind.direction == Direction::kForward;
  if (forward && t.kind.folding == Folding::kAsciiFolded && IsLeadByte(key)) return kUndecided;
  int64_t at;
#if QP_SEARCH_VECTOR
  // The 32 bytes nearest the region's start (its end, backward) first,
  // without a library call: a short record mostly holds the key there.
  if (n >= 32) {
    const unsigned char *near = forward ? start : start + n - 32;
    if (const uint32_t hits = KeyMask16(near, key) | KeyMask16(near + 16, key) << 16)
      return Decided(t, start, forward ? __builtin_ctz(hits) : n - 1 - __builtin_clz(hits));
    at = forward ? static_cast<int64_t>(NextCandidate(t.filter, start, 32, n - 1))
                 : PreviousCandidate(t.filter, start, n - 33);
  } else
#endif
  {
    at = forward ? static_cast<int64_t>(NextCandidate(t.filter, start, 0, n - 1))
                 : PreviousCandidate(t.filter, start, n - 1);
  }
  if (at >= n) at = -1;
  return at < 0 ? at : Decided(t, start, at);
}

// Inline, with the short cases first, as most calls on a short record end
// there; the scans stay out of line.
QP_ALWAYS_INLINE const unsigned char *Search(const ShiftTable &table, const unsigned char *start,
                                             int32_t n) {
  if (n < table.length) return nullptr;
  if (table.filter.oneByteKey >= 0) {
    const int64_t at = DecideByByteKey(table, start, n);
    if (at != kUndecided) return at < 0 ? nullptr : start + at;
  }
  return ScanCandidates(table, start, n);
}

// A forward character search (kFindChars, kFindCharsFolded) that also
// counts the characters that begin in the region before the occurrence it
// finds (*chars; 0 when it finds none), so that a method reports the
// occurrence's character position without walking the region again.  The
// same answer as Search.  A region longer than kCountChunk is searched by
// chunks of max(kCountChunk, 64 m) window starts, each chunk's characters
// counted right after its search, while its bytes are in the cache; each
// chunk starts on a character (the region start, then the byte after the
// chunk's last character), so its search judges boundaries as the whole
// region's would.  Time: each chunk's search keeps the bound above over
// its chunk + m - 1 bytes, and there are at most n / (64 m) + 1 chunks, so
// O(n + m) in all, the chunks' shares in m adding at most a small part of
// n; the counting passes over the bytes before the occurrence once more,
// from the cache.
const unsigned char *SearchCountingChunks(const ShiftTable &table, const unsigned char *start,
                                          int32_t n, int32_t *chars);

inline const unsigned char *SearchCountingChars(const ShiftTable &table, const unsigned char *start,
                                                int32_t n, int32_t *chars) {
  if (n > kCountChunk) return SearchCountingChunks(table, start, n, chars);
  const unsigned char *found = Search(table, start, n);
  *chars = found ? CountChars(start, static_cast<int32_t>(found - start)) : 0;
  return found;
}

// The same for a backward character search (kFindCharsBack,
// kFindCharsFoldedBack): *chars is the number of characters that begin
// from the occurrence up to `limit`, a character start of the region at or
// after every window start (n <= limit + m); 0 when none is found.  The
// chunks go down from limit, each one's windows searched, then its
// characters counted; each starts on a character, where the run of lead
// bytes below its nominal start begins.  The same bound.
const unsigned char *SearchBackCountingChunks(const ShiftTable &table, const unsigned char *start,
                                              int32_t n, int32_t limit, int32_t *chars);

inline const unsigned char *SearchBackCountingChars(const ShiftTable &table,
                                                    const unsigned char *start, int32_t n,
                                                    int32_t limit, int32_t *chars) {
  QP_DASSERT(n <= int64_t{limit} + table.length);
  if (n > kCountChunk) return SearchBackCountingChunks(table, start, n, limit, chars);
  const unsigned char *found = Search(table, start, n);
  *chars = found ? CountChars(found, static_cast<int32_t>(start + limit - found)) : 0;
  return found;
}

#endif
