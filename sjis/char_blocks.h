// Bit masks of 64-byte blocks of text, for the character walks
// (sjis/char_model.cpp) and the searches' block walks: lead bytes, second
// bytes, character starts, and counting their bits.  Inline, as the walks
// take one block per turn.
//
// They go 64 bytes at a time.  Which bytes of a block are second bytes
// follows from its lead-byte mask alone, once it is known whether its first
// byte is one (the carry): a lead byte at a character start takes the next
// byte, whatever it is, so within a run of lead bytes every other byte is a
// second byte, and the byte after an odd run started on a character is too.
// The characters that begin in a block are 64 minus its second bytes.
#ifndef SJIS_CHAR_BLOCKS_H
#define SJIS_CHAR_BLOCKS_H

#include <stdint.h>

#include "sjis/char_model.h"
#include "sjis/vector.h"
#include "sjis/wraps_on_purpose.h"

// Bit i set when byte i of the 64 is a lead byte.
inline uint64_t LeadMask(const unsigned char *p) {
#if QP_VECTOR_NEON
  // IsLeadByte itself, 16 bytes at once: NEON compares unsigned bytes.
  const uint8x16_t flip = vdupq_n_u8(0x20), shift = vdupq_n_u8(0xA1), limit = vdupq_n_u8(0x3C);
  uint8x16_t lead[4];
  QP_UNROLL_4
  for (int i = 0; i < 4; i++)
    lead[i] = vcltq_u8(vsubq_u8(veorq_u8(vld1q_u8(p + 16 * i), flip), shift), limit);
  return NeonMask64(lead[0], lead[1], lead[2], lead[3]);
#elif QP_VECTOR_SSE2
  // IsLeadByte for 16 bytes at once: (b ^ 0x20) - 0x21 is below -68 as a
  // signed byte exactly when ((b ^ 0x20) - 0xA1) mod 256 is below 0x3C.
  const __m128i flip = _mm_set1_epi8(0x20), shift = _mm_set1_epi8(0x21),
                limit = _mm_set1_epi8(-68);
  uint64_t mask = 0;
  QP_UNROLL_4
  for (int i = 0; i < 4; i++) {
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
    __m128i z = _mm_sub_epi8(_mm_xor_si128(b, flip), shift);
    mask |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(z, limit))))
            << (16 * i);
  }
  return mask;
#else
  uint64_t mask = 0;
  for (int i = 0; i < 64; i++) mask |= static_cast<uint64_t>(IsLeadByte(p[i])) << i;
  return mask;
#endif
}

// The second bytes among the block's 64, from its lead-byte mask.  *carry in:
// 1 when the block's first byte is a second byte; out: the same for the next
// block.  The sum carries each run of lead bytes that starts on a character
// to its end, and its parity (the run's start against the even bits) tells
// which of the bytes after the run's members are taken.  The shifts drop the
// block's last bit on purpose: the carry takes it to the next block.
QP_WRAPS_ON_PURPOSE inline uint64_t SecondBytes(uint64_t lead, uint64_t *carry) {
  const uint64_t even = 0x5555555555555555ULL;
  lead &= ~*carry;
  uint64_t follows = lead << 1 | *carry;
  uint64_t oddStarts = lead & ~even & ~follows, sum;
  *carry = __builtin_add_overflow(oddStarts, lead, &sum) ? 1 : 0;
  return (even ^ (sum << 1)) & follows;
}

#if QP_SEARCH_VECTOR
// Bit i set when byte i of the 16 at p is a lead byte.
inline uint64_t LeadMask16(const unsigned char *p) {
#if QP_VECTOR_NEON
  const uint8x16_t flip = vdupq_n_u8(0x20), shift = vdupq_n_u8(0xA1), limit = vdupq_n_u8(0x3C);
  return NeonMask16(vcltq_u8(vsubq_u8(veorq_u8(vld1q_u8(p), flip), shift), limit));
#else
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  const __m128i z = _mm_sub_epi8(_mm_xor_si128(b, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x21));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(z, _mm_set1_epi8(-68))));
#endif
}

// The second bytes among the `tail` bytes at p (16 <= tail < 64), as
// SecondBytes gives them for a block whose bytes past the tail are no lead
// bytes: the bit just past the tail is set exactly when its last byte is a
// lone lead byte.  The lead mask comes from 16-byte loads, the last one
// ending at the tail's end (where it overlaps the one before, it gives the
// same bits), so no byte outside the tail is read.
inline uint64_t TailSecondBytes(const unsigned char *p, uint32_t tail, uint64_t *carry) {
  uint64_t lead = LeadMask16(p + tail - 16) << (tail - 16);
  for (uint32_t i = 0; i + 16 < tail; i += 16) lead |= LeadMask16(p + i) << i;
  return SecondBytes(lead, carry);
}
#endif

// The character starts among the 64 bytes from p, bit i for p[i], for a
// walk that reaches p on a second byte (secondByte) or on a boundary.
// Reads the 64 bytes from p only; the caller has them in its range.  Lets
// a search that meets a candidate on a second byte screen the next 64
// windows at once.
inline uint64_t CharStarts64(const unsigned char *p, bool secondByte) {
  uint64_t carry = secondByte ? 1 : 0;
  return ~SecondBytes(LeadMask(p), &carry);
}

#if QP_SEARCH_VECTOR
// The same for the n bytes from p, 16 <= n < 64: bits from n up are 0.
// Reads those n bytes only.
inline uint64_t CharStartsTail(const unsigned char *p, uint32_t n, bool secondByte) {
  uint64_t carry = secondByte ? 1 : 0;
  return ~TailSecondBytes(p, n, &carry) & ((uint64_t{1} << n) - 1);
}
#endif

// The set bits of x.  __builtin_popcountll becomes a call into the
// compiler's library where no population-count instruction is enabled
// (x86-64 without -mpopcnt, the default build), which costs more than the
// rest of a short walk; summing the bits in parallel takes a dozen
// instructions and no call.  The product wraps on purpose: only its top
// byte, the sum of the eight byte counts, is kept.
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

// The index of set bit number k (from 0) of x, which has more than k.
inline uint32_t NthSetBit(uint64_t x, int32_t k) {
  for (; k > 0; k--) x &= x - 1;
  return static_cast<uint32_t>(__builtin_ctzll(x));
}

#endif
