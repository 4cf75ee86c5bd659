// Which vector instructions a file of the text engine uses, decided here
// from what the file is compiled for: SSE2 on x86 (QP_VECTOR_SSE2), and
// besides AVX2 wherever the compiler is told it runs (QP_VECTOR_AVX2): in
// the one file the shipped builds compile for it, the AVX2 unit of x86-64
// (sjis/units/avx2.cpp), and in all of a build for AVX2 throughout, whose
// baseline unit is then named "avx2" (sjis/units/baseline.cpp); Advanced
// SIMD on little-endian aarch64 (QP_VECTOR_NEON); or none.  QP_SEARCH_PLAIN turns them all off,
// so that the plain scan can be built and tested on any target.
// QP_SEARCH_VECTOR is 1 when any is on.
//
// The vector code and the plain code give the same answers bit for bit:
// each vector routine computes exactly what its plain loop computes, only
// 16 or 32 bytes at a time.
#ifndef SJIS_UNITS_VECTOR_H
#define SJIS_UNITS_VECTOR_H

#include <stdint.h>

// Before the loops over the four 16-byte parts of a 64-byte block: -O2
// leaves them rolled, a counter and a branch per 16 bytes.
#define QP_UNROLL_4 _Pragma("GCC unroll 4")

#if !defined(QP_SEARCH_PLAIN) && defined(__SSE2__)
#define QP_VECTOR_SSE2 1
#define QP_SEARCH_VECTOR 1
#include <emmintrin.h>
#if defined(__AVX2__)
#define QP_VECTOR_AVX2 1
#include <immintrin.h>
#endif
#elif !defined(QP_SEARCH_PLAIN) && defined(__aarch64__) && defined(__ARM_NEON) && \
    !defined(__ARM_BIG_ENDIAN)
#define QP_VECTOR_NEON 1
#define QP_SEARCH_VECTOR 1
#include <arm_neon.h>

// NEON has no movemask: each byte of a comparison result (0x00 or 0xFF) is
// cut down to its own bit weight, and the weights are summed per 8 bytes.
alignas(16) inline constexpr uint8_t kNeonBitWeights[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                            1, 2, 4, 8, 16, 32, 64, 128};

// Gives the bits of v, bit j set when byte j is 0xFF (every byte 0x00 or
// 0xFF).
inline unsigned NeonMask16(uint8x16_t v) {
  uint8x16_t b = vandq_u8(v, vld1q_u8(kNeonBitWeights));
  return vaddv_u8(vget_low_u8(b)) | static_cast<unsigned>(vaddv_u8(vget_high_u8(b))) << 8;
}

// Gives the same for 64 bytes: bit 16 * k + j from byte j of vk.  Three
// rounds of pairwise sums leave the eight mask bytes in order in the low
// half (little-endian, hence the condition above).
inline uint64_t NeonMask64(uint8x16_t v0, uint8x16_t v1, uint8x16_t v2, uint8x16_t v3) {
  const uint8x16_t w = vld1q_u8(kNeonBitWeights);
  uint8x16_t s = vpaddq_u8(vpaddq_u8(vandq_u8(v0, w), vandq_u8(v1, w)),
                           vpaddq_u8(vandq_u8(v2, w), vandq_u8(v3, w)));
  return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(s, s)), 0);
}
#endif

#if QP_SEARCH_VECTOR
// The few operations the block masks are made of, on 16 bytes at once:
// a load, a comparison with one byte value (0xFF where equal, else 0),
// and the bits of a comparison, bit j from byte j.
#if QP_VECTOR_NEON
using Bytes16 = uint8x16_t;
inline Bytes16 Load16(const unsigned char *p) { return vld1q_u8(p); }
inline Bytes16 Equal16(Bytes16 b, unsigned char value) { return vceqq_u8(b, vdupq_n_u8(value)); }
inline unsigned Bits16(Bytes16 v) { return NeonMask16(v); }
inline uint64_t Bits64(const Bytes16 v[4]) { return NeonMask64(v[0], v[1], v[2], v[3]); }
#else
using Bytes16 = __m128i;
inline Bytes16 Load16(const unsigned char *p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
inline Bytes16 Equal16(Bytes16 b, unsigned char value) {
  return _mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(value)));
}
inline unsigned Bits16(Bytes16 v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
inline uint64_t Bits64(const Bytes16 v[4]) {
  return Bits16(v[0]) | static_cast<uint64_t>(Bits16(v[1])) << 16 |
         static_cast<uint64_t>(Bits16(v[2])) << 32 | static_cast<uint64_t>(Bits16(v[3])) << 48;
}
#endif
#endif

#if QP_VECTOR_AVX2
// The same on 32 bytes, for the 64-byte blocks of the AVX2 unit: two loads
// where SSE2 takes four.
using Bytes32 = __m256i;
inline Bytes32 Load32(const unsigned char *p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}
inline Bytes32 Equal32(Bytes32 b, unsigned char value) {
  return _mm256_cmpeq_epi8(b, _mm256_set1_epi8(static_cast<char>(value)));
}
inline uint64_t Bits32(Bytes32 v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
inline uint64_t Bits64(Bytes32 low, Bytes32 high) { return Bits32(low) | Bits32(high) << 32; }
#endif

#endif
