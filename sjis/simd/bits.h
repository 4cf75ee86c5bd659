// The bit steps on 64-bit masks that the block walks take after their
// vector steps, by the instructions the file is compiled for: counting the
// set bits, and finding set bit number k.
#ifndef SJIS_SIMD_BITS_H
#define SJIS_SIMD_BITS_H

#include <stdint.h>

#include "sjis/debug_assert.h"
#include "sjis/wraps_on_purpose.h"

#if defined(__BMI2__)
#include <immintrin.h>
#endif

namespace simd {

// Counts the set bits of x.  __builtin_popcountll becomes a call into the
// compiler's library where no population-count instruction is enabled
// (x86-64 without -mpopcnt, the baseline build; the AVX2 unit has it),
// which costs more than the rest of a short walk; summing the bits in
// parallel takes a dozen instructions and no call.  The product wraps on
// purpose: only its top byte, the sum of the eight byte counts, is kept.
QP_WRAPS_ON_PURPOSE inline int32_t BitCount(uint64_t x) {
#if defined(__POPCNT__) || defined(__aarch64__)
  return __builtin_popcountll(x);
#else
  x -= (x >> 1) & 0x5555555555555555ULL;
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int32_t>((x * 0x0101010101010101ULL) >> 56);
#endif
}

// Gives the index of set bit number k (from 0) of x, which has more than k.
// BMI2 deposits bit k straight onto it.
inline uint32_t NthSetBit(uint64_t x, int32_t k) {
  QP_DASSERT(k >= 0 && k < BitCount(x));
#if defined(__BMI2__)
  return static_cast<uint32_t>(__builtin_ctzll(_pdep_u64(uint64_t{1} << k, x)));
#else
  for (; k > 0; k--) x &= x - 1;
  return static_cast<uint32_t>(__builtin_ctzll(x));
#endif
}

}  // namespace simd

#endif
