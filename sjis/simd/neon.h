// The vector operations on Advanced SIMD (NEON) of little-endian aarch64
// and 32-bit ARM (ARMv7), as sjis/simd/vector.h states them:
// simd::Vec<16> in a Q register.
// Included by sjis/simd/vector.h alone.
#ifndef SJIS_SIMD_NEON_H
#define SJIS_SIMD_NEON_H

#include <arm_neon.h>
#include <stdint.h>

#include "sjis/always_inline.h"

namespace simd {

template <>
struct Vec<16> {
  uint8x16_t raw;

  static QP_ALWAYS_INLINE Vec Load(const unsigned char *p) { return {vld1q_u8(p)}; }
  static QP_ALWAYS_INLINE Vec Set(unsigned char b) { return {vdupq_n_u8(b)}; }
};

QP_ALWAYS_INLINE Vec<16> Eq(Vec<16> x, Vec<16> y) { return {vceqq_u8(x.raw, y.raw)}; }
QP_ALWAYS_INLINE Vec<16> And(Vec<16> x, Vec<16> y) { return {vandq_u8(x.raw, y.raw)}; }
QP_ALWAYS_INLINE Vec<16> Or(Vec<16> x, Vec<16> y) { return {vorrq_u8(x.raw, y.raw)}; }
QP_ALWAYS_INLINE Vec<16> Xor(Vec<16> x, Vec<16> y) { return {veorq_u8(x.raw, y.raw)}; }

// NEON compares unsigned bytes: the difference itself is tested.
QP_ALWAYS_INLINE Vec<16> InRange(Vec<16> b, unsigned char first, unsigned char count) {
  return {vcltq_u8(vsubq_u8(b.raw, vdupq_n_u8(first)), vdupq_n_u8(count))};
}

// NEON has no movemask: each byte of a comparison (0x00 or 0xFF) is cut
// down to its own bit weight, and the weights are summed per 8 bytes.
alignas(16) inline constexpr uint8_t kBitWeights[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                        1, 2, 4, 8, 16, 32, 64, 128};

// The three operations below are the only ones made of AArch64's
// horizontal instructions (vaddv_u8, vpaddq_u8, vminvq_u8), which a 32-bit
// NEON build lacks (sjis/simd/vector.h): there PairSums stands for
// vpaddq_u8, and pairwise sums and minima of 8 bytes for the other two.
#if defined(__aarch64__)
QP_ALWAYS_INLINE uint8x16_t PairSums(uint8x16_t x, uint8x16_t y) { return vpaddq_u8(x, y); }

QP_ALWAYS_INLINE uint32_t Mask(Vec<16> v) {
  const uint8x16_t b = vandq_u8(v.raw, vld1q_u8(kBitWeights));
  return vaddv_u8(vget_low_u8(b)) | static_cast<uint32_t>(vaddv_u8(vget_high_u8(b))) << 8;
}

QP_ALWAYS_INLINE bool AllSet(Vec<16> v) { return vminvq_u8(v.raw) == 0xFF; }
#else
// The sums of the byte pairs of x, then those of y, as vpaddq_u8 gives them.
QP_ALWAYS_INLINE uint8x16_t PairSums(uint8x16_t x, uint8x16_t y) {
  return vcombine_u8(vpadd_u8(vget_low_u8(x), vget_high_u8(x)),
                     vpadd_u8(vget_low_u8(y), vget_high_u8(y)));
}

// Three rounds of pairwise sums: byte 0 sums the low half's weights, byte 1
// the high half's.
QP_ALWAYS_INLINE uint32_t Mask(Vec<16> v) {
  const uint8x16_t b = vandq_u8(v.raw, vld1q_u8(kBitWeights));
  uint8x8_t s = vpadd_u8(vget_low_u8(b), vget_high_u8(b));
  s = vpadd_u8(s, s);
  s = vpadd_u8(s, s);
  return vget_lane_u8(s, 0) | static_cast<uint32_t>(vget_lane_u8(s, 1)) << 8;
}

// Four rounds of pairwise minima (16 bytes to 8, 4, 2, 1) leave the least
// byte in byte 0.
QP_ALWAYS_INLINE bool AllSet(Vec<16> v) {
  uint8x8_t m = vpmin_u8(vget_low_u8(v.raw), vget_high_u8(v.raw));
  m = vpmin_u8(m, m);
  m = vpmin_u8(m, m);
  m = vpmin_u8(m, m);
  return vget_lane_u8(m, 0) == 0xFF;
}
#endif

// Bit 16 * k + j from byte j of v[k]: three rounds of pairwise sums leave
// the eight mask bytes in order in the low half (little-endian, as the
// target is).
QP_ALWAYS_INLINE uint64_t Mask(const Vec<16> (&v)[4]) {
  const uint8x16_t w = vld1q_u8(kBitWeights);
  const uint8x16_t s = PairSums(PairSums(vandq_u8(v[0].raw, w), vandq_u8(v[1].raw, w)),
                                PairSums(vandq_u8(v[2].raw, w), vandq_u8(v[3].raw, w)));
  return vgetq_lane_u64(vreinterpretq_u64_u8(PairSums(s, s)), 0);
}

QP_ALWAYS_INLINE bool None(Vec<16> v) { return Mask(v) == 0; }

}  // namespace simd

#endif
