// Bit masks of 64-byte blocks of text, for the character walks
// (sjis/units/) and the searches' block walks: lead bytes, a key's
// bytes, second bytes, character starts, and counting their bits.  Inline,
// as the walks take one block per turn.
//
// They go 64 bytes at a time.  Which bytes of a block are second bytes
// follows from its lead-byte mask alone, once it is known whether its first
// byte is one (the carry): a lead byte at a character start takes the next
// byte, whatever it is, so within a run of lead bytes every other byte is a
// second byte, and the byte after an odd run started on a character is too.
// The characters that begin in a block are 64 minus its second bytes.
#ifndef SJIS_CHARS_BLOCKS_H
#define SJIS_CHARS_BLOCKS_H

#include <stdint.h>

#include "sjis/always_inline.h"
#include "sjis/chars/model.h"
#include "sjis/units/vector.h"
#include "sjis/wraps_on_purpose.h"

// Gives the lead-byte mask of the 64 bytes at p: bit i set when byte i is a
// lead byte.
inline uint64_t LeadMask(const unsigned char *p) {
#if QP_VECTOR_AVX2
  return Bits64(LeadBytes32(Load32(p)), LeadBytes32(Load32(p + 32)));
#elif QP_SEARCH_VECTOR
  Bytes16 lead[4];
  QP_UNROLL_4
  for (int i = 0; i < 4; i++) lead[i] = LeadBytes16(Load16(p + 16 * i));
  return Bits64(lead);
#else
  uint64_t mask = 0;
  for (int i = 0; i < 64; i++) mask |= static_cast<uint64_t>(IsLeadByte(p[i])) << i;
  return mask;
#endif
}

#if QP_SEARCH_VECTOR
// Gives the mask of a one-byte key that needs no folding in the 64 bytes at
// p, bit i set when byte i is `key`: for the block walks and the block
// screens.
inline uint64_t KeyMask64(const unsigned char *p, unsigned char key) {
#if QP_VECTOR_AVX2
  return Bits64(Equal32(Load32(p), key), Equal32(Load32(p + 32), key));
#else
  Bytes16 hit[4];
  QP_UNROLL_4
  for (int i = 0; i < 4; i++) hit[i] = Equal16(Load16(p + 16 * i), key);
  return Bits64(hit);
#endif
}

// Gives in *lead the lead-byte mask of the 64 bytes at p, as LeadMask
// does, and in *keys the mask of those equal to `key` (a block walk's key
// and its character starts), from one load of each 16.
inline void LeadAndKeyMasks64(const unsigned char *p, unsigned char key, uint64_t *lead,
                              uint64_t *keys) {
#if QP_VECTOR_AVX2
  const Bytes32 low = Load32(p), high = Load32(p + 32);
  *lead = Bits64(LeadBytes32(low), LeadBytes32(high));
  *keys = Bits64(Equal32(low, key), Equal32(high, key));
#else
  Bytes16 leads[4], hits[4];
  QP_UNROLL_4
  for (int i = 0; i < 4; i++) {
    const Bytes16 b = Load16(p + 16 * i);
    leads[i] = LeadBytes16(b);
    hits[i] = Equal16(b, key);
  }
  *lead = Bits64(leads);
  *keys = Bits64(hits);
#endif
}
#endif

// Gives the mask of the second bytes among a block's 64, from its lead-byte
// mask.  *carry in: 1 when the block's first byte is a second byte; out: the
// same for the next block.  The sum carries each run of lead bytes that
// starts on a character to its end, and its parity (the run's start against
// the even bits) tells which of the bytes after the run's members are
// taken.  The shifts drop the block's last bit on purpose: the carry takes
// it to the next block.
QP_WRAPS_ON_PURPOSE inline uint64_t SecondBytes(uint64_t lead, uint64_t *carry) {
  const uint64_t even = 0x5555555555555555ULL;
  lead &= ~*carry;
  uint64_t follows = lead << 1 | *carry;
  uint64_t oddStarts = lead & ~even & ~follows, sum;
  *carry = __builtin_add_overflow(oddStarts, lead, &sum) ? 1 : 0;
  return (even ^ (sum << 1)) & follows;
}

#if QP_SEARCH_VECTOR
// Give the masks of the 16 bytes at p: bit i set when byte i is a lead
// byte; when it is `key`.
inline uint64_t LeadMask16(const unsigned char *p) { return Bits16(LeadBytes16(Load16(p))); }
inline unsigned KeyMask16(const unsigned char *p, unsigned char key) {
  return Bits16(Equal16(Load16(p), key));
}

// Give the masks of the lead bytes, of the bytes equal to `key`, among the
// n bytes at p (16 <= n < 64), as TailMask (sjis/units/vector.h) makes them.
inline uint64_t LeadMaskTail(const unsigned char *p, uint32_t n) {
  return TailMask(p, n, [](const unsigned char *q) { return LeadMask16(q); });
}
inline uint64_t KeyMaskTail(const unsigned char *p, uint32_t n, unsigned char key) {
  return TailMask(
      p, n, [key](const unsigned char *q) { return static_cast<uint64_t>(KeyMask16(q, key)); });
}

// Gives the mask of the second bytes among the `tail` bytes at p (16 <=
// tail < 64), as SecondBytes gives them for a block whose bytes past the
// tail are no lead bytes: the bit just past the tail is set exactly when
// its last byte is a lone lead byte.  Reads the tail only.
inline uint64_t TailSecondBytes(const unsigned char *p, uint32_t tail, uint64_t *carry) {
  return SecondBytes(LeadMaskTail(p, tail), carry);
}
#endif

// What the first byte of a block is in the walk that reaches it.
enum class BlockStart : uint8_t { kCharStart, kSecondByte };

// Gives the mask of the character starts among the 64 bytes from p, bit i
// for p[i], for a walk that reaches p as `first` says.  Reads the 64 bytes
// from p only; the caller has them in its range.  Lets a search that meets a
// candidate on a second byte screen the next 64 windows at once.
inline uint64_t CharStarts64(const unsigned char *p, BlockStart first) {
  uint64_t carry = first == BlockStart::kSecondByte ? 1 : 0;
  return ~SecondBytes(LeadMask(p), &carry);
}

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
#if defined(__BMI2__)
  return static_cast<uint32_t>(__builtin_ctzll(_pdep_u64(uint64_t{1} << k, x)));
#else
  for (; k > 0; k--) x &= x - 1;
  return static_cast<uint32_t>(__builtin_ctzll(x));
#endif
}

#endif
