// The comparators' block skip: the first offset at which two byte ranges
// differ, found whole blocks at a time.  Inline, and compiled by every
// vector unit (sjis/units/members.h): a long stretch goes through the
// chosen unit's table, a short one through the baseline's inline code
// (sjis/compare/compare.cpp).
//
// Offsets are unsigned and at most n < 2^31; blocks are taken while n - i
// holds one, so no offset passes n, and nothing outside the n bytes of
// either range is read.
#ifndef SJIS_UNITS_FIRST_DIFFERENCE_H
#define SJIS_UNITS_FIRST_DIFFERENCE_H

#include <stdint.h>
#include <string.h>

#include "sjis/always_inline.h"
#include "sjis/debug_assert.h"
#include "sjis/simd/block64.h"
#include "sjis/simd/pieces.h"
#include "sjis/simd/vector.h"
#include "sjis/tuning.h"

#if QP_SEARCH_VECTOR
// 0xFF in byte j where the 64 bytes from a and from b agree at byte j of
// every part (bytes j, kWide + j, and so on).
inline simd::Wide Same64(const unsigned char *a, const unsigned char *b) {
  return AndParts(Eq(simd::Block64::Load(a), simd::Block64::Load(b)));
}

// Bit j set where byte j of the 16 from a and from b differ.
inline unsigned Differ16(const unsigned char *a, const unsigned char *b) {
  return ~Mask(Eq(simd::Vec16::Load(a), simd::Vec16::Load(b))) & 0xFFFF;
}

// The bits of the 64 bytes from a and b that differ, bit j for byte j.
inline uint64_t Differ64(const unsigned char *a, const unsigned char *b) {
  return ~Mask(Eq(simd::Block64::Load(a), simd::Block64::Load(b)));
}

// Whether the 128 bytes from a and from b are all the same.
inline bool Same128(const unsigned char *a, const unsigned char *b) {
  const simd::Wide low = Same64(a, b), high = Same64(a + 64, b + 64);
  return AllSet(And(low, high));
}

// The first offset from i up to n at which the bytes of a and b differ, or
// n when none does, for n >= 16 (so the last bytes can be taken as one
// overlapping piece): 128 bytes at a time while they agree, then the block
// of 64 that differs, then the rest.
QP_ALWAYS_INLINE uint32_t FirstDifferenceBlocks(const unsigned char *a, const unsigned char *b,
                                                uint32_t i, uint32_t n) {
  QP_DASSERT(n >= 16 && i <= n);
  // Loop: the bytes before i agree.
  for (; n - i >= 128; i += 128) {
    if (!Same128(a + i, b + i)) break;
  }
  for (; n - i >= 64; i += 64) {
    if (const uint64_t differ = Differ64(a + i, b + i))
      return i + static_cast<uint32_t>(__builtin_ctzll(differ));
  }
  if (i == n) return n;
  uint64_t tail = 0;
  simd::ForPieces(i, n - i, [&](uint32_t p, uint32_t up, uint32_t down) {
    tail |= simd::Placed(Differ16(a + p, b + p), up, down);
  });
  return tail ? i + static_cast<uint32_t>(__builtin_ctzll(tail)) : n;
}
#endif

// The same without a vector unit, for any n: whole 8-byte words (loaded
// with memcpy, so any placement works), whose first differing byte is the
// lowest differing byte of x ^ y on a little-endian target, the highest on
// a big-endian one; then byte by byte.
QP_ALWAYS_INLINE uint32_t FirstDifferenceWords(const unsigned char *a, const unsigned char *b,
                                               uint32_t i, uint32_t n) {
  QP_DASSERT(i <= n);
  for (; n - i >= 8; i += 8) {
    uint64_t x, y;
    memcpy(&x, a + i, 8);
    memcpy(&y, b + i, 8);
    if (x == y) continue;
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return i + static_cast<uint32_t>(__builtin_clzll(x ^ y)) / 8;
#else
    return i + static_cast<uint32_t>(__builtin_ctzll(x ^ y)) / 8;
#endif
  }
  while (i < n && a[i] == b[i]) i++;
  return i;
}

#if QP_SEARCH_VECTOR
// The block skip of a vector unit's table, compiled once per unit.
inline uint32_t FirstDifferenceLong(const unsigned char *a, const unsigned char *b, uint32_t i,
                                    uint32_t n) {
  QP_DASSERT(i <= n && n - i >= static_cast<uint32_t>(kLongWalk));
  return FirstDifferenceBlocks(a, b, i, n);
}
#endif

#endif
