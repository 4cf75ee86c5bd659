// 64 bytes of text as one block of the widest vectors, with one 64-bit
// mask (as simdutf's simd8x64): two 32-byte loads with AVX2, four 16-byte
// ones otherwise.  A block has the operations of a vector
// (sjis/simd/vector.h), each taken part by part, so that a routine written
// for a vector type V takes a whole block as well; Mask gives the block's
// 64 bits at once.  Every block of the engine's walks, comparisons and
// screens is taken so: written once, it is as wide as the file being
// compiled.
#ifndef SJIS_SIMD_BLOCK64_H
#define SJIS_SIMD_BLOCK64_H

#include <stdint.h>

#include <utility>

#include "sjis/always_inline.h"
#include "sjis/simd/vector.h"

#if QP_SEARCH_VECTOR
namespace simd {

struct Block64 {
  static constexpr int kParts = 64 / kWide;
  static_assert(kParts == 2 || kParts == 4, "a block is two or four vectors");
  Wide part[kParts];  // part k: bytes kWide * k up to kWide * (k + 1)

  static Block64 Load(const unsigned char *p);
  static Block64 Set(unsigned char b);
};

// The block of part(k) for each part k.  Written out, not a loop: each part
// is a value of its own from the start, as the four loads of a hand-written
// block would be, and the compiler weighs the block as that.
template <class Part, int... K>
QP_ALWAYS_INLINE Block64 EachPart(Part part, std::integer_sequence<int, K...>) {
  return Block64{{part(K)...}};
}
template <class Part>
QP_ALWAYS_INLINE Block64 EachPart(Part part) {
  return EachPart(part, std::make_integer_sequence<int, Block64::kParts>());
}

// The 64 bytes from p; the caller has them all in its range.
QP_ALWAYS_INLINE Block64 Block64::Load(const unsigned char *p) {
  return EachPart([p](int k) QP_ALWAYS_INLINE_LAMBDA { return Wide::Load(p + kWide * k); });
}
QP_ALWAYS_INLINE Block64 Block64::Set(unsigned char b) {
  const Wide v = Wide::Set(b);
  return EachPart([v](int) QP_ALWAYS_INLINE_LAMBDA { return v; });
}

QP_ALWAYS_INLINE Block64 Eq(Block64 x, Block64 y) {
  return EachPart([&](int k) QP_ALWAYS_INLINE_LAMBDA { return Eq(x.part[k], y.part[k]); });
}
QP_ALWAYS_INLINE Block64 And(Block64 x, Block64 y) {
  return EachPart([&](int k) QP_ALWAYS_INLINE_LAMBDA { return And(x.part[k], y.part[k]); });
}
QP_ALWAYS_INLINE Block64 Or(Block64 x, Block64 y) {
  return EachPart([&](int k) QP_ALWAYS_INLINE_LAMBDA { return Or(x.part[k], y.part[k]); });
}
QP_ALWAYS_INLINE Block64 Xor(Block64 x, Block64 y) {
  return EachPart([&](int k) QP_ALWAYS_INLINE_LAMBDA { return Xor(x.part[k], y.part[k]); });
}
QP_ALWAYS_INLINE Block64 InRange(Block64 x, unsigned char first, unsigned char count) {
  return EachPart([&](int k) QP_ALWAYS_INLINE_LAMBDA { return InRange(x.part[k], first, count); });
}

// Bit j set when byte j of the block is 0xFF, for a block of comparisons.
QP_ALWAYS_INLINE uint64_t Mask(Block64 x) { return Mask(x.part); }

// 0xFF in byte j where byte j of every part is: the parts and-ed in pairs.
QP_ALWAYS_INLINE Wide AndParts(Block64 x) {
  if constexpr (Block64::kParts == 2) {
    return And(x.part[0], x.part[1]);
  } else {
    return And(And(x.part[0], x.part[1]), And(x.part[2], x.part[3]));
  }
}

}  // namespace simd
#endif

#endif
