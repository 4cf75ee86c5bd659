#include "sjis/char_model.h"

#include "sjis/vector.h"

// The walks keep their position unsigned: after a lone lead byte it reaches
// n + 1, which for n = 2^31 - 1 no longer fits a signed 32-bit value.
//
// They go 64 bytes at a time.  Which bytes of a block are second bytes
// follows from its lead-byte mask alone, once it is known whether its first
// byte is one (the carry): a lead byte at a character start takes the next
// byte, whatever it is, so within a run of lead bytes every other byte is a
// second byte, and the byte after an odd run started on a character is too.
// The characters that begin in a block are 64 minus its second bytes.

// Bit i set when byte i of the 64 is a lead byte.
static uint64_t LeadMask(const unsigned char *p) {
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
QP_WRAPS_ON_PURPOSE static uint64_t SecondBytes(uint64_t lead, uint64_t *carry) {
  const uint64_t even = 0x5555555555555555ULL;
  lead &= ~*carry;
  uint64_t follows = lead << 1 | *carry;
  uint64_t oddStarts = lead & ~even & ~follows, sum;
  *carry = __builtin_add_overflow(oddStarts, lead, &sum) ? 1 : 0;
  return (even ^ (sum << 1)) & follows;
}

// With the vector mask at hand, a tail of 16 to 63 bytes is taken as one
// block, and a walk of 16 characters or more finds its end in the block's
// mask: cheaper than stepping a character at a time.  The plain mask tests
// 64 bytes one by one, so there tails are stepped, and so are walks of
// fewer than 32 characters (a block holds at least 32, so one that short
// ends inside it).
#if QP_SEARCH_VECTOR
static constexpr int32_t kBlockWalkFrom = 16;

// Bit i set when byte i of the 16 at p is a lead byte.
static uint64_t LeadMask16(const unsigned char *p) {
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
static uint64_t TailSecondBytes(const unsigned char *p, uint32_t tail, uint64_t *carry) {
  uint64_t lead = LeadMask16(p + tail - 16) << (tail - 16);
  for (uint32_t i = 0; i + 16 < tail; i += 16) lead |= LeadMask16(p + i) << i;
  return SecondBytes(lead, carry);
}
#else
static constexpr int32_t kBlockWalkFrom = 32;
#endif

int32_t CountChars(const unsigned char *s, int32_t n) {
  if (n <= 0) return 0;
  uint32_t end = static_cast<uint32_t>(n), pos = 0;
  uint64_t carry = 0;
  int32_t count = 0;
  for (; end - pos >= 64; pos += 64) count += 64 - BitCount(SecondBytes(LeadMask(s + pos), &carry));
#if QP_SEARCH_VECTOR
  if (const uint32_t tail = end - pos; tail >= 16) {
    const uint64_t inside = (uint64_t{1} << tail) - 1;
    return count + static_cast<int32_t>(tail) - BitCount(TailSecondBytes(s + pos, tail, &carry) & inside);
  }
#endif
  for (pos += static_cast<uint32_t>(carry); pos < end; count++)
    pos += static_cast<uint32_t>(CharWidth(s[pos]));
  return count;
}

int64_t SkipChars(const unsigned char *s, int32_t n, int32_t k) {
  uint32_t end = n > 0 ? static_cast<uint32_t>(n) : 0, pos = 0;
  uint64_t carry = 0;
  // Whole blocks while k covers every character that begins in them; in the
  // block where it does not, the walk ends at the start of character k.
  while (k >= kBlockWalkFrom && end - pos >= 64) {
    uint64_t next = carry, second = SecondBytes(LeadMask(s + pos), &next);
    int32_t chars = 64 - BitCount(second);
    if (chars > k) return pos + NthSetBit(~second, k);
    k -= chars;
    pos += 64;
    carry = next;
  }
#if QP_SEARCH_VECTOR
  if (const uint32_t tail = end - pos; k >= kBlockWalkFrom && tail >= 16) {
    const uint64_t second = TailSecondBytes(s + pos, tail, &carry);
    const uint64_t starts = ~second & ((uint64_t{1} << tail) - 1);
    if (BitCount(starts) > k) return pos + NthSetBit(starts, k);
    return end + ((second >> tail) & 1);  // past the last character
  }
#endif
  for (pos += static_cast<uint32_t>(carry); k > 0 && pos < end; k--)
    pos += static_cast<uint32_t>(CharWidth(s[pos]));
  return pos;
}

// Back from a position known to begin a character (the end counts as one):
// the r lead-byte values directly before it begin right after a boundary
// (the byte before them is no lead byte), so they pair up from there.  An
// even run is r / 2 two-byte characters ending at the position; an odd one
// only ends the range, its last byte a lone lead byte.  Before a byte that
// is no lead byte the character is that byte alone, or a two-byte one
// begun by the lead byte before it when that byte begins a character (an
// odd run of lead bytes ends there).
int32_t CharStartFromEnd(const unsigned char *s, int32_t n, int32_t k) {
  // Far from the end, two walks from the start 64 bytes at a time cost less
  // than one back a character at a time.
  if (k > n / 16) {
    const int32_t chars = CountChars(s, n);
    return chars > k ? static_cast<int32_t>(SkipChars(s, n, chars - k)) : 0;
  }
  // Here k <= n / 16, and the range holds at least n / 2 characters, so
  // the walk ends on character k before it reaches s.
  const unsigned char *p = s + (n > 0 ? n : 0);
  while (k > 0) {
    int32_t run = static_cast<int32_t>(p - LeadRunStart(s, p));
    if (run & 1) {  // only at the end: a lone lead byte
      p--;
      k--;
      continue;
    }
    if (run > 0) {
      if (k <= run / 2) return static_cast<int32_t>(p - s) - 2 * k;
      p -= run;
      k -= run / 2;
      continue;
    }
    const int32_t before = static_cast<int32_t>(p - 1 - LeadRunStart(s, p - 1));
    p -= before & 1 ? 2 : 1;
    k--;
  }
  return static_cast<int32_t>(p - s);
}

uint64_t CharStarts64(const unsigned char *p, bool secondByte) {
  uint64_t carry = secondByte ? 1 : 0;
  return ~SecondBytes(LeadMask(p), &carry);
}

#if QP_SEARCH_VECTOR
uint64_t CharStartsTail(const unsigned char *p, uint32_t n, bool secondByte) {
  uint64_t carry = secondByte ? 1 : 0;
  return ~TailSecondBytes(p, n, &carry) & ((uint64_t{1} << n) - 1);
}
#endif

const unsigned char *LongLeadRunStart(const unsigned char *s, const unsigned char *p) {
  for (; p - s >= 64; p -= 64) {
    const uint64_t lead = LeadMask(p - 64);
    if (lead != ~uint64_t{0}) return p - __builtin_clzll(~lead);  // after the highest other byte
  }
  while (p > s && IsLeadByte(p[-1])) p--;
  return p;
}
