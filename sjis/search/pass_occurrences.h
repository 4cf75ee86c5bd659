// The walk over the occurrences of a pattern, one after another, on which
// the field methods find their separators.
#ifndef SJIS_SEARCH_PASS_OCCURRENCES_H
#define SJIS_SEARCH_PASS_OCCURRENCES_H

#include <stdint.h>

#include "sjis/always_inline.h"
#include "sjis/chars/model.h"
#include "sjis/search/search.h"
#include "sjis/search/shift_table.h"
#include "sjis/units/walks.h"

// Passes the occurrences a walk from cursor->start meets when each Search
// begins right after the occurrence before it (the next byte taken as the
// first byte of a character, as the region start always is): up to k of
// them inside the cursor's region.  Gives how many it passed, 0 for k of 0
// or less, and moves the cursor just past the last one passed, n shrinking
// by as many bytes; the cursor stays where it is when none is passed.  The
// same answers as that loop of Search calls, and the same bound over the
// region as a whole.  For a forward character search whose key
// is one byte that needs no folding and is no lead byte, vector targets go
// by blocks of 64 bytes instead (and a last one of 16 to 63): the
// occurrences are then just the key's bytes that begin a character, since
// the byte after such a key begins a character in the walk from `start`
// too.
int64_t PassOccurrences(const ShiftTable &table, RegionCursor *cursor, int64_t k);

#if QP_SEARCH_VECTOR
// Whether the walk may go by blocks (vector targets only): a forward
// character search for a one-byte key that needs no folding and is no lead
// byte.  Its occurrences are then the key's bytes that begin a character in
// the walk from the region start.
inline bool WalksByKeyBlocks(const ShiftTable &table) {
  return table.filter.oneByteKey >= 0 && table.kind.direction == Direction::kForward &&
         table.kind.test == CandidateTest::kCharBoundary &&
         !IsLeadByte(static_cast<unsigned char>(table.filter.oneByteKey));
}
#endif

// Calls visit(found) with the first byte of each occurrence the walk of
// PassOccurrences meets among the n bytes at start, in order, until visit
// gives false.  Gives false when visit did, true when every occurrence was
// visited (none for n of 0 or less).  Reads nothing outside the region.
// Where WalksByKeyBlocks holds, blocks of 64 bytes (and a last one of 16 to
// 63) give each block's occurrences at once, for a caller that does little
// with each, as Q_ReplaceAll does; their last bytes, under 16, and every
// other search take the loop of searches.  Always inlined, so that visit
// is.
template <class Visit>
QP_ALWAYS_INLINE bool VisitOccurrences(const ShiftTable &table, const unsigned char *start,
                                       int32_t n, Visit visit) {
  RegionCursor rest = {start, n};  // a character start, and the bytes after it
#if QP_SEARCH_VECTOR
  if (WalksByKeyBlocks(table) && n >= 16) {
    const unsigned char key = static_cast<unsigned char>(table.filter.oneByteKey);
    const unsigned char *end = start + n;
    KeyWalk w = {start, start, true, false, 0};
    // Invariant: every occurrence before w.at has been visited.
    while (end - w.at >= 16) {
      const unsigned char *block = w.at;
      for (uint64_t hits = NextKeyBlock(&w, key, end); hits; hits &= hits - 1) {
        if (!visit(block + __builtin_ctzll(hits))) return false;
      }
    }
    // The rest, under 16 bytes, from its first character start: a byte on
    // when the blocks end on a lead byte that begins a character.
    if (w.at < end) LeaveKeyWalk(&w);
    rest = RegionCursor{w.at, static_cast<int32_t>(end - w.at)};
    QP_DASSERT(rest.n >= 0);
  }
#endif
  while (const unsigned char *found = Search(table, rest.start, rest.n)) {
    if (!visit(found)) return false;
    rest.n -= static_cast<int32_t>(found + table.length - rest.start);
    rest.start = found + table.length;
  }
  return true;
}

#endif
