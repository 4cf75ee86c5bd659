// Bit masks of 64-byte blocks of text, for the character walks
// (sjis/units/) and the searches' block walks: lead bytes, a key's
// bytes, second bytes, character starts; their bits are counted with
// sjis/simd/bits.h.  Inline, as the walks take one block per turn.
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
#include "sjis/debug_assert.h"
#include "sjis/simd/bits.h"
#include "sjis/simd/block64.h"
#include "sjis/simd/pieces.h"
#include "sjis/simd/vector.h"
#include "sjis/wraps_on_purpose.h"

#if QP_SEARCH_VECTOR
// The model's byte tests on every byte of a vector or a block
// (sjis/simd/), their constants derived from sjis/chars/model.h.
// IsLeadByte: its one run after the swap.
template <class V>
QP_ALWAYS_INLINE V LeadBytes(V b) {
  return InRange(Xor(b, V::Set(kLeadSwap)), kLeadRun, kLeadRunValues);
}

// FoldAscii: a-z lose the case bit.
template <class V>
QP_ALWAYS_INLINE V Fold(V b) {
  return Xor(b, And(InRange(b, 'a', kLetters), V::Set(kCaseBit)));
}
#endif

// Gives the lead-byte mask of the 64 bytes at p: bit i set when byte i is a
// lead byte.
inline uint64_t LeadMask(const unsigned char *p) {
#if QP_SEARCH_VECTOR
  return Mask(LeadBytes(simd::Block64::Load(p)));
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
  return Mask(Eq(simd::Block64::Load(p), simd::Block64::Set(key)));
}

// Gives in *lead the lead-byte mask of the 64 bytes at p, as LeadMask
// does, and in *keys the mask of those equal to `key` (a block walk's key
// and its character starts), from one load of the block.
inline void LeadAndKeyMasks64(const unsigned char *p, unsigned char key, uint64_t *lead,
                              uint64_t *keys) {
  const simd::Block64 block = simd::Block64::Load(p);
  *lead = Mask(LeadBytes(block));
  *keys = Mask(Eq(block, simd::Block64::Set(key)));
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
  QP_DASSERT(*carry <= 1);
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
inline uint64_t LeadMask16(const unsigned char *p) { return Mask(LeadBytes(simd::Vec16::Load(p))); }
inline unsigned KeyMask16(const unsigned char *p, unsigned char key) {
  return Mask(Eq(simd::Vec16::Load(p), simd::Vec16::Set(key)));
}

// Give the masks of the lead bytes, of the bytes equal to `key`, among the
// n bytes at p (16 <= n < 64), as TailMask (sjis/simd/pieces.h) makes them.
inline uint64_t LeadMaskTail(const unsigned char *p, uint32_t n) {
  QP_DASSERT(n >= 16 && n < 64);
  return simd::TailMask(p, n, [](const unsigned char *q) { return LeadMask16(q); });
}
inline uint64_t KeyMaskTail(const unsigned char *p, uint32_t n, unsigned char key) {
  QP_DASSERT(n >= 16 && n < 64);
  return simd::TailMask(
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

#endif
