// The character walks of sjis/units/long_walks.h: CountChars, SkipChars and
// CharStartFromEnd, a short region by the baseline's block code, a long one
// with the chosen unit (sjis/units/choice.h), in rounds where that pays.
#include "sjis/units/long_walks.h"

#include "sjis/chars/blocks.h"
#include "sjis/chars/boundaries.h"
#include "sjis/chars/model.h"
#include "sjis/debug_assert.h"
#include "sjis/simd/bits.h"
#include "sjis/simd/vector.h"
#include "sjis/units/choice.h"
#include "sjis/units/walks.h"

// The walks keep their position unsigned: after a lone lead byte it reaches
// n + 1, which for n = 2^31 - 1 no longer fits a signed 32-bit value.

int32_t CountChars(const unsigned char *s, int32_t n) {
  if (n <= 0) return 0;
  if (n >= kLongWalk) {
    uint32_t second;
    return LongWalkUnit().countChars(s, static_cast<uint32_t>(n), &second);
  }
  // A short region: one stream, as CountCharsBlocks takes it, counting the
  // characters straight.
  uint32_t end = static_cast<uint32_t>(n), pos = 0;
  uint64_t carry = 0;
  int32_t count = 0;
  for (; end - pos >= 64; pos += 64)
    count += 64 - simd::BitCount(SecondBytes(LeadMask(s + pos), &carry));
#if QP_SEARCH_VECTOR
  if (const uint32_t tail = end - pos; tail >= 16) {
    const uint64_t inside = (uint64_t{1} << tail) - 1;
    return count + static_cast<int32_t>(tail) -
           simd::BitCount(TailSecondBytes(s + pos, tail, &carry) & inside);
  }
#endif
  for (pos += static_cast<uint32_t>(carry); pos < end; count++)
    pos += static_cast<uint32_t>(CharWidth(s[pos]));
  return count;
}

// A skip of at least kSkipRound characters over a long region counts them
// first, in rounds: the k characters wanted begin in the k bytes ahead and
// beyond, so those k bytes are all passed and counted at the count's speed,
// and the rest, fewer than half of k, is one more round; the last fewer
// than kSkipRound characters are skipped block by block.
int64_t SkipChars(const unsigned char *s, int32_t n, int32_t k) {
  const uint32_t end = n > 0 ? static_cast<uint32_t>(n) : 0;
  // It passes at most 2k bytes of the n.
  if (n < kLongWalk || k < kLongWalk / 2) return SkipCharsBlocks(s, end, k);
  const VectorUnit &unit = LongWalkUnit();
  // pos: where the characters passed so far end, a character start (or
  // end + 1 past a lone lead byte); k: the characters still to pass.
  uint32_t pos = 0;
  while (k >= kSkipRound) {
    const uint32_t take = end - pos < static_cast<uint32_t>(k) ? end - pos : k;
    uint32_t second;
    k -= unit.countChars(s + pos, take, &second);  // at most `take`, so k stays >= 0
    QP_DASSERT(k >= 0);
    pos += take + second;
    if (pos >= end) return pos;
  }
  return pos + unit.skipChars(s + pos, end - pos, k);
}

// Back from a position known to begin a character (the end counts as one):
// the r lead-byte values directly before it begin right after a boundary
// (the byte before them is no lead byte), so they pair up from there.  An
// even run is r / 2 two-byte characters ending at the position; an odd one
// only ends the range, its last byte a lone lead byte.  Before a byte that
// is no lead byte the character is that byte alone, or a two-byte one
// begun by the lead byte before it when that byte begins a character (an
// odd run of lead bytes ends there).  The caller knows that the walk meets
// character k before it reaches s.
static int32_t WalkBack(const unsigned char *s, const unsigned char *p, int32_t k) {
  while (k > 0) {
    QP_DASSERT(p > s);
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

// From kBackRound characters on, a start taken from the end of a long
// region is found by counting (below) rather than by walking back.
int32_t CharStartFromEnd(const unsigned char *s, int32_t n, int32_t k) {
  if (n < kLongWalk) {
    // Far from the end, two walks from the start 64 bytes at a time cost
    // less than one back a character at a time.
    if (k > n / 16) {
      const int32_t chars = CountChars(s, n);
      return chars > k ? static_cast<int32_t>(SkipChars(s, n, chars - k)) : 0;
    }
    // Here k <= n / 16, and the range holds at least n / 2 characters, so
    // the walk ends on character k before it reaches s.
    return WalkBack(s, s + (n > 0 ? n : 0), k);
  }
  if (k <= 0) return n;
  const VectorUnit &unit = LongWalkUnit();
  // e: a character start, the end of the characters still to pass back
  // over; k: how many.  A lone lead byte at the end is the last character.
  int32_t e = n;
  if ((n - (LeadRunStart(s, s + n) - s)) & 1) {
    if (k == 1) return n - 1;
    e--;
    k--;
  }
  // Rounds: the k characters before e begin in the bytes from e - 2k up,
  // the last k bytes all among them.  Counted from the character start at
  // or below e - k, they are all there, or the round passes at least half
  // of k.
  while (k >= kBackRound) {
    if (e <= k) return 0;  // at most e characters before e
    const int32_t q = static_cast<int32_t>(LeadRunStart(s, s + e - k) - s);
    uint32_t second;  // 0: e begins a character
    const int32_t chars = unit.countChars(s + q, static_cast<uint32_t>(e - q), &second);
    if (chars >= k) return q + static_cast<int32_t>(SkipChars(s + q, e - q, chars - k));
    k -= chars;
    e = q;
    QP_DASSERT(k > 0 && e >= 0);
  }
  // Fewer than kBackRound now: back over them when more than k characters
  // lie before e (at least e / 2 do), else counted.
  if (e > 2 * k) return WalkBack(s, s + e, k);
  const int32_t chars = CountChars(s, e);
  return chars > k ? static_cast<int32_t>(SkipChars(s, e, chars - k)) : 0;
}
