// The mask of a tail of 1 to 64 bytes from overlapping 16-byte pieces that
// lie inside it, so that a block walk takes its last bytes as one more
// block without reading past them.
#ifndef SJIS_SIMD_PIECES_H
#define SJIS_SIMD_PIECES_H

#include <stdint.h>

#include "sjis/always_inline.h"
#include "sjis/debug_assert.h"

namespace simd {

// The mask of the t bytes from offset i (1 <= t <= 64), bit j for byte
// i + j, from 16-byte pieces: piece(p, up, down) is called for the 16
// bytes from offset p, whose bit j goes to bit (j << up) >> down of the
// mask (Placed does it).  The pieces go up from i, the last one ending at
// i + t; where it overlaps the one before, it gives the same bits, and
// where it begins before i (t < 16), the bits of the bytes before i are
// dropped.  So only the bytes from i + t - 16 up to i + t are read, and
// the caller has i + t >= 16: no byte past the t is, and with t >= 16 none
// before i.
template <class Piece>
QP_ALWAYS_INLINE void ForPieces(uint32_t i, uint32_t t, Piece piece) {
  QP_DASSERT(t >= 1 && t <= 64 && i + t >= 16);
  for (uint32_t k = 0; k + 16 < t; k += 16) piece(i + k, k, 0);
  if (t >= 16) {
    piece(i + t - 16, t - 16, 0);
  } else {
    piece(i + t - 16, 0, 16 - t);
  }
}

// The 16 bits of a piece (bits16 below 2^16) where ForPieces puts them.
inline uint64_t Placed(unsigned bits16, uint32_t up, uint32_t down) {
  QP_DASSERT(bits16 <= 0xFFFF && up <= 48 && down <= 15);
  return (static_cast<uint64_t>(bits16) << up) >> down;
}

// The mask of the t bytes at p (16 <= t <= 64) from mask16, the 16 bits
// of the 16 bytes at a pointer, as ForPieces puts them: the tails of the
// block walks, which have 16 bytes or more.
template <class Mask16>
QP_ALWAYS_INLINE uint64_t TailMask(const unsigned char *p, uint32_t t, Mask16 mask16) {
  QP_DASSERT(t >= 16 && t <= 64);
  uint64_t mask = 0;
  ForPieces(0, t, [&](uint32_t at, uint32_t up, uint32_t down) {
    mask |= Placed(mask16(p + at), up, down);
  });
  return mask;
}

}  // namespace simd

#endif
