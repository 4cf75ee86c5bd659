// Character boundaries: whether a character begins at a position, decided
// by the run of lead-byte values directly before it (sjis/chars/model.h
// states the byte classes).  Inline, as every character search asks once
// per candidate; a long run is walked back 64 bytes at a time with the
// block masks (sjis/chars/blocks.h).
#ifndef SJIS_CHARS_BOUNDARIES_H
#define SJIS_CHARS_BOUNDARIES_H

#include <stdint.h>

#include "sjis/chars/blocks.h"
#include "sjis/chars/model.h"
#include "sjis/debug_assert.h"
#include "sjis/simd/vector.h"
#include "sjis/tuning.h"

// Gives where a long run of lead-byte values that ends directly before p
// begins, as LeadRunStart does: 64 bytes at a time down from p while they
// are all lead bytes, then byte by byte.  An inline function, so that each
// vector unit that compiles it has its own copy (sjis/units/walks.h).
inline const unsigned char *LeadRunStartByBlocks(const unsigned char *s, const unsigned char *p) {
  QP_DASSERT(s <= p);
  for (; p - s >= 64; p -= 64) {
    const uint64_t lead = LeadMask(p - 64);
    if (lead != ~uint64_t{0}) return p - __builtin_clzll(~lead);  // after the highest other byte
  }
  while (p > s && IsLeadByte(p[-1])) p--;
  return p;
}

// The same out of line, where the unit being compiled keeps it so
// (kInlineRunWalkFrom, sjis/tuning.h).
__attribute__((noinline)) inline const unsigned char *LeadRunStartOutOfLine(
    const unsigned char *s, const unsigned char *p) {
  return LeadRunStartByBlocks(s, p);
}

// Gives where the run of lead-byte values that ends directly before p
// begins: the lowest q, s <= q <= p, such that every byte from q up to p
// (exclusive) is a lead byte; p itself when p is s or the byte before p is
// no lead byte.  Reads only bytes from s up to p.  The same q serves every
// position from q up to p, so a search that moves down remembers it: a
// position r in that span is a boundary exactly when r - q is even.
inline const unsigned char *LeadRunStart(const unsigned char *s, const unsigned char *p) {
  QP_DASSERT(s <= p);
  for (int k = 0; k < 8; k++, p--) {
    if (p == s || !IsLeadByte(p[-1])) return p;
  }
  if constexpr (simd::kWide >= kInlineRunWalkFrom) return LeadRunStartByBlocks(s, p);
  return LeadRunStartOutOfLine(s, p);
}

// Tells whether a character begins at p when the range is walked from s
// (s <= p <= end).  Looks only at the run of lead-byte values directly
// before p, never before s: p is a boundary exactly when that run is of
// even length.  So s is always a boundary, and so is every position right
// after a byte that is not a lead byte.
//
// Any position known to be a boundary may stand in for s, with the same
// answer for every p at or after it: a search that remembers the latest
// boundary it has seen walks back no further than that, and so never walks
// over the same bytes twice.
inline bool IsCharBoundary(const unsigned char *s, const unsigned char *p) {
  return ((p - LeadRunStart(s, p)) & 1) == 0;
}

#endif
