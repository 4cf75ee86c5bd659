#include "sjis/char_model.h"

#include "sjis/char_blocks.h"

// The walks keep their position unsigned: after a lone lead byte it reaches
// n + 1, which for n = 2^31 - 1 no longer fits a signed 32-bit value.

// With the vector mask at hand, a tail of 16 to 63 bytes is taken as one
// block, and a walk of 16 characters or more finds its end in the block's
// mask: cheaper than stepping a character at a time.  The plain mask tests
// 64 bytes one by one, so there tails are stepped, and so are walks of
// fewer than 32 characters (a block holds at least 32, so one that short
// ends inside it).
#if QP_SEARCH_VECTOR
static constexpr int32_t kBlockWalkFrom = 16;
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
    return count + static_cast<int32_t>(tail) -
           BitCount(TailSecondBytes(s + pos, tail, &carry) & inside);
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

const unsigned char *LongLeadRunStart(const unsigned char *s, const unsigned char *p) {
  for (; p - s >= 64; p -= 64) {
    const uint64_t lead = LeadMask(p - 64);
    if (lead != ~uint64_t{0}) return p - __builtin_clzll(~lead);  // after the highest other byte
  }
  while (p > s && IsLeadByte(p[-1])) p--;
  return p;
}
