// Which vector instructions a file of the text engine uses, decided here
// from what the file is compiled for: SSE2 on x86 (QP_VECTOR_SSE2), and
// besides AVX2 where the file is compiled for it (QP_VECTOR_AVX2: the AVX2
// unit's one file, sjis/units/avx2.cpp, in a shipped build); Advanced SIMD
// on little-endian aarch64 (QP_VECTOR_NEON); or none.  QP_SEARCH_PLAIN
// turns them all off, so that the plain scan can be built and tested on
// any target.  QP_SEARCH_VECTOR is 1 when any is on.
//
// Below, the few operations every vector routine of the engine is made of,
// on 16 bytes (Bytes16) and, with AVX2, on 32 (Bytes32): loads, byte
// comparisons, the byte-range test that the lead-byte test and the ASCII
// fold are written with (their constants derived from sjis/chars/model.h),
// the bits of a comparison (bit j from byte j), and the masks of a tail
// from overlapping 16-byte pieces.
//
// The vector code and the plain code give the same answers bit for bit:
// each vector routine computes exactly what its plain loop computes, only
// 16 or 32 bytes at a time.
#ifndef SJIS_UNITS_VECTOR_H
#define SJIS_UNITS_VECTOR_H

#include <stdint.h>

#include "sjis/always_inline.h"
#include "sjis/chars/model.h"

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
// A comparison gives 0xFF in each byte where it holds, 0 elsewhere.
#if QP_VECTOR_NEON
using Bytes16 = uint8x16_t;
inline Bytes16 Load16(const unsigned char *p) { return vld1q_u8(p); }
inline Bytes16 Splat16(unsigned char value) { return vdupq_n_u8(value); }
inline Bytes16 Same16(Bytes16 x, Bytes16 y) { return vceqq_u8(x, y); }
inline Bytes16 Both16(Bytes16 x, Bytes16 y) { return vandq_u8(x, y); }
inline Bytes16 Either16(Bytes16 x, Bytes16 y) { return vorrq_u8(x, y); }
inline Bytes16 Flip16(Bytes16 x, Bytes16 y) { return veorq_u8(x, y); }
// 0xFF where (b - first) mod 256 lies below count: NEON compares unsigned.
inline Bytes16 InRun16(Bytes16 b, unsigned char first, unsigned char count) {
  return vcltq_u8(vsubq_u8(b, vdupq_n_u8(first)), vdupq_n_u8(count));
}
inline unsigned Bits16(Bytes16 v) { return NeonMask16(v); }
inline uint64_t Bits64(const Bytes16 v[4]) { return NeonMask64(v[0], v[1], v[2], v[3]); }
inline bool AllSet16(Bytes16 v) { return vminvq_u8(v) == 0xFF; }
#else
using Bytes16 = __m128i;
inline Bytes16 Load16(const unsigned char *p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
inline Bytes16 Splat16(unsigned char value) { return _mm_set1_epi8(static_cast<char>(value)); }
inline Bytes16 Same16(Bytes16 x, Bytes16 y) { return _mm_cmpeq_epi8(x, y); }
inline Bytes16 Both16(Bytes16 x, Bytes16 y) { return _mm_and_si128(x, y); }
inline Bytes16 Either16(Bytes16 x, Bytes16 y) { return _mm_or_si128(x, y); }
inline Bytes16 Flip16(Bytes16 x, Bytes16 y) { return _mm_xor_si128(x, y); }
// SSE2 compares signed bytes: adding 0x80 - first takes first to -0x80, so
// (b - first) mod 256 lies below count exactly when the sum, as a signed
// byte, lies below -0x80 + count.
inline Bytes16 InRun16(Bytes16 b, unsigned char first, unsigned char count) {
  return _mm_cmplt_epi8(_mm_add_epi8(b, Splat16(static_cast<unsigned char>(0x80 - first))),
                        Splat16(static_cast<unsigned char>(count - 0x80)));
}
inline unsigned Bits16(Bytes16 v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
inline uint64_t Bits64(const Bytes16 v[4]) {
  return Bits16(v[0]) | static_cast<uint64_t>(Bits16(v[1])) << 16 |
         static_cast<uint64_t>(Bits16(v[2])) << 32 | static_cast<uint64_t>(Bits16(v[3])) << 48;
}
inline bool AllSet16(Bytes16 v) { return Bits16(v) == 0xFFFF; }
#endif

inline Bytes16 Equal16(Bytes16 b, unsigned char value) { return Same16(b, Splat16(value)); }

// IsLeadByte (sjis/chars/model.h) on each byte: its one run after the swap.
inline Bytes16 LeadBytes16(Bytes16 b) {
  return InRun16(Flip16(b, Splat16(kLeadSwap)), kLeadRun, kLeadRunValues);
}

// FoldAscii on each byte: a-z lose the case bit.
inline Bytes16 Fold16(Bytes16 b) {
  return Flip16(b, Both16(InRun16(b, 'a', kLetters), Splat16(kCaseBit)));
}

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
  for (uint32_t k = 0; k + 16 < t; k += 16) piece(i + k, k, 0);
  if (t >= 16) {
    piece(i + t - 16, t - 16, 0);
  } else {
    piece(i + t - 16, 0, 16 - t);
  }
}

// The 16 bits of a piece (bits16 below 2^16) where ForPieces puts them.
inline uint64_t Placed(unsigned bits16, uint32_t up, uint32_t down) {
  return (static_cast<uint64_t>(bits16) << up) >> down;
}

// The mask of the t bytes at p (16 <= t <= 64) from mask16, the 16 bits
// of the 16 bytes at a pointer, as ForPieces puts them: the tails of the
// block walks, which have 16 bytes or more.
template <class Mask16>
QP_ALWAYS_INLINE uint64_t TailMask(const unsigned char *p, uint32_t t, Mask16 mask16) {
  uint64_t mask = 0;
  ForPieces(0, t, [&](uint32_t at, uint32_t up, uint32_t down) {
    mask |= Placed(mask16(p + at), up, down);
  });
  return mask;
}
#endif

#if QP_VECTOR_AVX2
// The same on 32 bytes: two loads where SSE2 takes four.  AVX2 has no
// signed less-than, so the range test asks greater-than the other way.
using Bytes32 = __m256i;
inline Bytes32 Load32(const unsigned char *p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}
inline Bytes32 Splat32(unsigned char value) { return _mm256_set1_epi8(static_cast<char>(value)); }
inline Bytes32 Same32(Bytes32 x, Bytes32 y) { return _mm256_cmpeq_epi8(x, y); }
inline Bytes32 Both32(Bytes32 x, Bytes32 y) { return _mm256_and_si256(x, y); }
inline Bytes32 Either32(Bytes32 x, Bytes32 y) { return _mm256_or_si256(x, y); }
inline Bytes32 Flip32(Bytes32 x, Bytes32 y) { return _mm256_xor_si256(x, y); }
inline Bytes32 Equal32(Bytes32 b, unsigned char value) { return Same32(b, Splat32(value)); }
inline Bytes32 InRun32(Bytes32 b, unsigned char first, unsigned char count) {
  return _mm256_cmpgt_epi8(Splat32(static_cast<unsigned char>(count - 0x80)),
                           _mm256_add_epi8(b, Splat32(static_cast<unsigned char>(0x80 - first))));
}
inline Bytes32 LeadBytes32(Bytes32 b) {
  return InRun32(Flip32(b, Splat32(kLeadSwap)), kLeadRun, kLeadRunValues);
}
inline uint64_t Bits32(Bytes32 v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
inline uint64_t Bits64(Bytes32 low, Bytes32 high) { return Bits32(low) | Bits32(high) << 32; }
inline bool None32(Bytes32 v) { return _mm256_testz_si256(v, v) != 0; }
inline bool AllSet32(Bytes32 v) { return Bits32(v) == 0xFFFFFFFFu; }
#endif

#endif
