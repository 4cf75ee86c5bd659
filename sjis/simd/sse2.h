// The vector operations on SSE2 (x86 and x86-64), as sjis/simd/vector.h
// states them: simd::Vec<16> in an XMM register.  Included by
// sjis/simd/vector.h alone.
#ifndef SJIS_SIMD_SSE2_H
#define SJIS_SIMD_SSE2_H

#include <emmintrin.h>
#include <stdint.h>

#include "sjis/always_inline.h"

namespace simd {

template <>
struct Vec<16> {
  __m128i raw;

  static QP_ALWAYS_INLINE Vec Load(const unsigned char *p) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))};
  }
  static QP_ALWAYS_INLINE Vec Set(unsigned char b) { return {_mm_set1_epi8(static_cast<char>(b))}; }
};

QP_ALWAYS_INLINE Vec<16> Eq(Vec<16> x, Vec<16> y) { return {_mm_cmpeq_epi8(x.raw, y.raw)}; }
QP_ALWAYS_INLINE Vec<16> And(Vec<16> x, Vec<16> y) { return {_mm_and_si128(x.raw, y.raw)}; }
QP_ALWAYS_INLINE Vec<16> Or(Vec<16> x, Vec<16> y) { return {_mm_or_si128(x.raw, y.raw)}; }
QP_ALWAYS_INLINE Vec<16> Xor(Vec<16> x, Vec<16> y) { return {_mm_xor_si128(x.raw, y.raw)}; }

// SSE2 compares signed bytes: adding 0x80 - first takes first to -0x80, so
// (b - first) mod 256 lies below count exactly when the sum, as a signed
// byte, lies below -0x80 + count.
QP_ALWAYS_INLINE Vec<16> InRange(Vec<16> b, unsigned char first, unsigned char count) {
  const __m128i from = Vec<16>::Set(static_cast<unsigned char>(0x80 - first)).raw;
  const __m128i below = Vec<16>::Set(static_cast<unsigned char>(count - 0x80)).raw;
  return {_mm_cmplt_epi8(_mm_add_epi8(b.raw, from), below)};
}

QP_ALWAYS_INLINE uint32_t Mask(Vec<16> v) {
  return static_cast<uint32_t>(_mm_movemask_epi8(v.raw));
}
QP_ALWAYS_INLINE uint64_t Mask(const Vec<16> (&v)[4]) {
  return Mask(v[0]) | static_cast<uint64_t>(Mask(v[1])) << 16 |
         static_cast<uint64_t>(Mask(v[2])) << 32 | static_cast<uint64_t>(Mask(v[3])) << 48;
}
QP_ALWAYS_INLINE bool AllSet(Vec<16> v) { return Mask(v) == 0xFFFF; }
QP_ALWAYS_INLINE bool None(Vec<16> v) { return Mask(v) == 0; }

}  // namespace simd

#endif
