// The vector operations on AVX2, as sjis/simd/vector.h states them:
// simd::Vec<32> in a YMM register, for the files compiled for AVX2 (the
// AVX2 unit's, sjis/units/avx2.cpp).  Included by sjis/simd/vector.h alone.
#ifndef SJIS_SIMD_AVX2_H
#define SJIS_SIMD_AVX2_H

#include <immintrin.h>
#include <stdint.h>

#include "sjis/always_inline.h"

namespace simd {

template <>
struct Vec<32> {
  __m256i raw;

  static QP_ALWAYS_INLINE Vec Load(const unsigned char *p) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p))};
  }
  static QP_ALWAYS_INLINE Vec Set(unsigned char b) {
    return {_mm256_set1_epi8(static_cast<char>(b))};
  }
};

QP_ALWAYS_INLINE Vec<32> Eq(Vec<32> x, Vec<32> y) { return {_mm256_cmpeq_epi8(x.raw, y.raw)}; }
QP_ALWAYS_INLINE Vec<32> And(Vec<32> x, Vec<32> y) { return {_mm256_and_si256(x.raw, y.raw)}; }
QP_ALWAYS_INLINE Vec<32> Or(Vec<32> x, Vec<32> y) { return {_mm256_or_si256(x.raw, y.raw)}; }
QP_ALWAYS_INLINE Vec<32> Xor(Vec<32> x, Vec<32> y) { return {_mm256_xor_si256(x.raw, y.raw)}; }

// The signed shift of sjis/simd/sse2.h; AVX2 has no signed less-than, so
// the test asks greater-than the other way.
QP_ALWAYS_INLINE Vec<32> InRange(Vec<32> b, unsigned char first, unsigned char count) {
  const __m256i from = Vec<32>::Set(static_cast<unsigned char>(0x80 - first)).raw;
  const __m256i below = Vec<32>::Set(static_cast<unsigned char>(count - 0x80)).raw;
  return {_mm256_cmpgt_epi8(below, _mm256_add_epi8(b.raw, from))};
}

QP_ALWAYS_INLINE uint32_t Mask(Vec<32> v) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(v.raw));
}
QP_ALWAYS_INLINE uint64_t Mask(const Vec<32> (&v)[2]) {
  return Mask(v[0]) | static_cast<uint64_t>(Mask(v[1])) << 32;
}
QP_ALWAYS_INLINE bool AllSet(Vec<32> v) { return Mask(v) == 0xFFFFFFFFu; }
QP_ALWAYS_INLINE bool None(Vec<32> v) { return _mm256_testz_si256(v.raw, v.raw) != 0; }

}  // namespace simd

#endif
