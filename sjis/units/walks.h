// The walks over long regions, written once for every vector unit:
// counting characters, skipping them, and passing the occurrences of a
// one-byte key, 64 bytes a block (sjis/chars/blocks.h).
// sjis/units/table.h lists them as a unit's table.
//
// Every unit compiles them under names of its own, as sjis/units/members.h
// states.
//
// Each reads the bytes of its region only, from a region start that begins
// a character.
#ifndef SJIS_UNITS_WALKS_H
#define SJIS_UNITS_WALKS_H

#include <stdint.h>

#include "sjis/always_inline.h"
#include "sjis/chars/blocks.h"
#include "sjis/chars/boundaries.h"
#include "sjis/chars/model.h"
#include "sjis/debug_assert.h"
#include "sjis/simd/bits.h"
#include "sjis/simd/vector.h"
#include "sjis/tuning.h"
#include "sjis/units/table.h"
#include "sjis/wraps_on_purpose.h"

// The two-stream walks over a region of kPrefetchFrom bytes or more
// (sjis/tuning.h) ask for the bytes kPrefetchAhead past each block they
// take, while those lie in the region.  A hint only, nothing is read.

// Gives how many of `blocks` turns of two streams come first in which the
// later stream, at `later`, is still kPrefetchAhead + 64 bytes short of
// end.
inline int64_t TurnsAhead(const unsigned char *later, const unsigned char *end, int64_t blocks) {
  const int64_t ahead = (end - later - kPrefetchAhead) / 64;
  return ahead < 0 ? 0 : ahead < blocks ? ahead : blocks;
}

// The frame of the two-stream walks.  A region of kTwoStreamBytes or more
// is taken as two streams side by side, so that their two chains of
// carries from block to block overlap: one alone bounds a walk's speed.
// The second stream begins at the character start nearest below the
// region's middle (the run of lead bytes before the middle begins right
// after a byte that is no lead byte, or at s); a shorter region is one
// stream, the second beginning at its end.
inline const unsigned char *SecondStreamStart(const unsigned char *s, uint32_t n) {
  return n >= kTwoStreamBytes ? LeadRunStart(s, s + n / 2) : s + n;
}

// Takes the turns of two streams over the n bytes that end at `end`: a
// from its start up to b's, b from there up to end, `turn` taking a block
// of each (both at ->at), while both have a whole one left.  Over a region
// of kPrefetchFrom bytes or more each turn first asks for the bytes
// kPrefetchAhead past each stream while the later one's lie in the region.
// Each stream's last bytes are left to the walk's own finish.
template <class Stream, class Turn>
QP_ALWAYS_INLINE void TakeTwoStreams(const Stream &a, const Stream &b, const unsigned char *end,
                                     uint32_t n, Turn turn) {
  const unsigned char *mid = b.at;
  QP_DASSERT(a.at <= mid && mid <= end && end - a.at == n);
  const int64_t shorter = mid - a.at < end - mid ? mid - a.at : end - mid;
  int64_t blocks = shorter / 64;
  for (int64_t ahead = n >= kPrefetchFrom ? TurnsAhead(mid, end, blocks) : 0; ahead > 0; ahead--) {
    __builtin_prefetch(a.at + kPrefetchAhead);
    __builtin_prefetch(b.at + kPrefetchAhead);
    // Counted down before the turn: after it, GCC 12 keeps a stream's carry
    // one instruction longer on the chain from block to block.
    blocks--;
    turn();
  }
  for (; blocks > 0; blocks--) turn();
}

// Gives the mask of the lead bytes among a block's 64 that begin a
// character, from its lead-byte mask; *carry as SecondBytes
// (sjis/chars/blocks.h) takes it.  The same run sum: a run that starts on an
// odd bit, or at bit 0 after a carry (bit 0 of the odd starts is clear, so
// the carry joins them without a sum), is cleared by it, one that starts on
// an even bit kept, and a run's members that begin characters are its odd
// bits in the first case and its even bits in the second.  Fewer operations
// than the mask of second bytes, which a count does not need.  The shift
// drops the block's last bit on purpose: a run that reaches it is carried
// by the sum.
QP_WRAPS_ON_PURPOSE QP_ALWAYS_INLINE uint64_t StartingLeads(uint64_t lead, uint64_t *carry) {
  const uint64_t odd = 0xAAAAAAAAAAAAAAAAULL;
  const uint64_t oddStarts = (lead & ~(lead << 1) & odd) | *carry;
  uint64_t sum;
  *carry = __builtin_add_overflow(lead, oddStarts, &sum) ? 1 : 0;
  return lead & (sum ^ odd);
}

// A count of characters in progress: at, the next byte to take; carry, 1
// when at is a second byte; paired, the lead bytes taken that begin a
// character.  Each one's second byte is taken too, but for the last one's
// when carry is 1: the count starts on a character, so the second bytes
// taken are paired - carry.
struct CharCount {
  const unsigned char *at;
  uint64_t carry;
  int64_t paired;
};

QP_ALWAYS_INLINE void CountBlock(CharCount *c) {
  c->paired += simd::BitCount(StartingLeads(LeadMask(c->at), &c->carry));
  c->at += 64;
}

// Takes the rest of a count up to end: its whole blocks, then the last 0 to
// 63 bytes.  A lone lead byte at end - 1 leaves carry 1 (its second byte,
// end, lies outside).
inline void FinishCount(CharCount *c, const unsigned char *end) {
  QP_DASSERT(c->at <= end && c->carry <= 1);
  while (end - c->at >= 64) CountBlock(c);
#if QP_SEARCH_VECTOR
  if (const uint32_t tail = static_cast<uint32_t>(end - c->at); tail >= 16) {
    // No lead byte past the tail, so the sum carries nothing out of the
    // block; end is a second byte when the tail's last byte begins a
    // character and is a lead byte.
    const uint64_t starts = StartingLeads(LeadMaskTail(c->at, tail), &c->carry);
    c->paired += simd::BitCount(starts);
    c->carry = (starts >> (tail - 1)) & 1;
    c->at = end;
    return;
  }
#endif
  // q: the next character start, from at + carry.
  const unsigned char *q = c->at + c->carry;
  for (; q < end; q += CharWidth(*q)) c->paired += IsLeadByte(*q) ? 1 : 0;
  c->carry = q > end ? 1 : 0;
  c->at = end;
}

// Counts the characters that begin in the n bytes at s (a lone lead byte at
// the end counts as one); *second is 1 when s + n is a second byte (the
// region ends in a lead byte that begins a character), else 0.  Two streams,
// as TakeTwoStreams takes them.
inline int32_t CountCharsBlocks(const unsigned char *s, uint32_t n, uint32_t *second) {
  const unsigned char *end = s + n, *mid = SecondStreamStart(s, n);
  CharCount a = {s, 0, 0}, b = {mid, 0, 0};
  TakeTwoStreams(a, b, end, n, [&]() QP_ALWAYS_INLINE_LAMBDA {
    CountBlock(&a);
    CountBlock(&b);
  });
  FinishCount(&a, mid);  // carry 0 at mid, which begins a character
  FinishCount(&b, end);
  *second = static_cast<uint32_t>(mid == end ? a.carry : b.carry);
  const int64_t seconds =
      a.paired - static_cast<int64_t>(a.carry) + b.paired - static_cast<int64_t>(b.carry);
  return static_cast<int32_t>(static_cast<int64_t>(n) - seconds);
}

// With the vector mask at hand, a tail of 16 to 63 bytes is taken as one
// block, and a walk of kBlockWalkFrom characters or more finds its end in
// the block's mask (sjis/tuning.h); the plain build steps its tails.
constexpr int32_t kBlockWalkFrom = simd::kWide > 0 ? kVectorBlockWalkFrom : kPlainBlockWalkFrom;

// Skips as SkipChars (sjis/units/long_walks.h) does over the n bytes at s: gives
// the bytes passed after at most k characters, n + 1 after a lone lead
// byte.  pos is the offset reached, carry 1 when pos is a second byte.
QP_ALWAYS_INLINE int64_t SkipCharsBlocks(const unsigned char *s, uint32_t n, int32_t k) {
  uint32_t pos = 0;
  uint64_t carry = 0;
  // Whole blocks while k covers every character that begins in them; in the
  // block where it does not, the walk ends at the start of character k.
  while (k >= kBlockWalkFrom && n - pos >= 64) {
    uint64_t next = carry, second = SecondBytes(LeadMask(s + pos), &next);
    int32_t chars = 64 - simd::BitCount(second);
    if (chars > k) return pos + simd::NthSetBit(~second, k);
    k -= chars;
    pos += 64;
    carry = next;
  }
#if QP_SEARCH_VECTOR
  if (const uint32_t tail = n - pos; k >= kBlockWalkFrom && tail >= 16) {
    const uint64_t second = TailSecondBytes(s + pos, tail, &carry);
    const uint64_t starts = ~second & ((uint64_t{1} << tail) - 1);
    if (simd::BitCount(starts) > k) return pos + simd::NthSetBit(starts, k);
    return n + ((second >> tail) & 1);  // past the last character
  }
#endif
  for (pos += static_cast<uint32_t>(carry); k > 0 && pos < n; k--)
    pos += static_cast<uint32_t>(CharWidth(s[pos]));
  return pos;
}

#if QP_SEARCH_VECTOR
// A walk over the occurrences of a one-byte key that is no lead byte, the
// key's bytes that begin a character, block by block from `at`; `start` is
// a character start at or before it, from which boundaries are judged.
//
// A key's byte after a byte that is no lead byte begins a character, so
// where every key's byte of a block follows one, the block's starts are
// not worked out.  When they are, whether the block begins on a second byte
// is known from the block before (`known`), or else from the run of lead
// bytes before it, which lies after the last key's byte passed, so no later
// walk covers it again.
struct KeyWalk {
  const unsigned char *start, *at;
  bool known, second;   // second: whether `at` is the second byte of a character
  uint64_t leadBefore;  // 1 when the byte before `at` is a lead byte
};

// Gives the mask of the occurrences among the n bytes at w->at (n = 64, or
// the last 16 to 63), from their lead-byte and key masks; moves w->at past
// them.  The shift of the lead mask drops the block's last bit on purpose:
// leadBefore carries it to the next block.
QP_WRAPS_ON_PURPOSE QP_ALWAYS_INLINE uint64_t KeyStarts(KeyWalk *w, uint64_t lead, uint64_t hits,
                                                        uint32_t n) {
  QP_DASSERT(n == 64 || (n >= 16 && n < 64));
  const uint64_t afterLead = lead << 1 | w->leadBefore;
  w->leadBefore = lead >> 63;  // only a whole block is followed by another
  if (hits & afterLead) {
    if (!w->known) w->second = !IsCharBoundary(w->start, w->at);
    uint64_t carry = w->second ? 1 : 0;
    hits &= ~SecondBytes(lead, &carry);
    w->second = carry != 0;
    w->known = true;
  } else {
    w->known = false;
  }
  w->at += n;
  return hits;
}

QP_ALWAYS_INLINE uint64_t KeyStarts64(KeyWalk *w, unsigned char key) {
  uint64_t lead, hits;
  LeadAndKeyMasks64(w->at, key, &lead, &hits);
  return KeyStarts(w, lead, hits, 64);
}

// Moves w->at, at or before the region's end and fewer than 16 bytes from
// it, onto the next character start: one byte on when w->at is a second
// byte, which makes it end + 1 when the blocks end on end and end is one
// (the region's last byte a lead byte that begins a character).
inline void LeaveKeyWalk(KeyWalk *w) {
  if (w->known ? w->second : !IsCharBoundary(w->start, w->at)) ++w->at;
}

// Counts the occurrences from w->at up to end: its whole blocks, its last
// 16 to 63 bytes as one, the last under 16 one by one.  Leaves w->at on end,
// or on end + 1 when end is a second byte.
inline int64_t FinishKeyWalk(KeyWalk *w, unsigned char key, const unsigned char *end) {
  QP_DASSERT(w->at <= end && !IsLeadByte(key));
  int64_t count = 0;
  while (end - w->at >= 64) count += simd::BitCount(KeyStarts64(w, key));
  if (const uint32_t tail = static_cast<uint32_t>(end - w->at); tail >= 16) {
    const unsigned char *block = w->at;
    count += simd::BitCount(
        KeyStarts(w, LeadMaskTail(block, tail), KeyMaskTail(block, tail, key), tail));
    w->known = false;  // the sum's carry out of a tail tells nothing of end
  }
  LeaveKeyWalk(w);
  const unsigned char *q = w->at;
  for (; q < end; q += CharWidth(*q)) count += *q == key ? 1 : 0;
  w->at = q;
  return count;
}

// Counts the occurrences of the key among the n bytes at s, a character
// start: their number; *second is 1 when s + n is a second byte.  Two walks
// side by side, as TakeTwoStreams takes them; the last bytes under 16 one
// by one.
inline int64_t CountKeyStarts(unsigned char key, const unsigned char *s, uint32_t n,
                              uint32_t *second) {
  const unsigned char *end = s + n, *mid = SecondStreamStart(s, n);
  KeyWalk a = {s, s, true, false, 0}, b = {mid, mid, true, false, 0};
  int64_t count = 0;
  TakeTwoStreams(a, b, end, n, [&]() QP_ALWAYS_INLINE_LAMBDA {
    count += simd::BitCount(KeyStarts64(&a, key)) + simd::BitCount(KeyStarts64(&b, key));
  });
  count += FinishKeyWalk(&a, key, mid) + FinishKeyWalk(&b, key, end);
  *second = (mid == end ? a.at : b.at) > end ? 1 : 0;
  return count;
}

// Takes the next block of a walk that ends at end, 16 bytes or more away:
// 64 bytes, or the last 16 to 63 as one.  Gives the mask of its
// occurrences, bit i for the byte i past the block's first (w->at before
// the call), and moves w->at past the block.  Always inlined, as each walk
// keeps one copy of the boundary test.
QP_ALWAYS_INLINE uint64_t NextKeyBlock(KeyWalk *w, unsigned char key, const unsigned char *end) {
  QP_DASSERT(end - w->at >= 16);
  const unsigned char *block = w->at;
  uint32_t n = 64;
  uint64_t lead, hits;
  if (end - block >= 64) {
    LeadAndKeyMasks64(block, key, &lead, &hits);
  } else {
    n = static_cast<uint32_t>(end - block);
    lead = LeadMaskTail(block, n);
    hits = KeyMaskTail(block, n, key);
  }
  return KeyStarts(w, lead, hits, n);
}

// The field walk's blocks: passes up to k occurrences of the key (k >= 1)
// from walk->at (a character start, from which boundaries are judged) over
// the walk->n bytes from there, at least 16 to take any: blocks of 64
// bytes and a last one of 16 to 63, as KeyStarts takes them.  Gives how
// many it passed, and moves the walk on (sjis/units/table.h): just past the
// k-th occurrence, or onto the first character start after the blocks.
// Always inlined where it is called: a call on a short record takes it
// once or twice.
QP_ALWAYS_INLINE int64_t PassKeyBlocks(unsigned char key, OccurrenceWalk *walk, int64_t k) {
  QP_DASSERT(k >= 1 && walk->n >= 0 && !IsLeadByte(key));
  const unsigned char *end = walk->at + walk->n;
  KeyWalk w = {walk->at, walk->at, true, false, 0};
  int64_t passed = 0;
  while (end - w.at >= 16) {
    QP_DASSERT(passed < k);
    const unsigned char *block = w.at;
    const uint64_t hits = NextKeyBlock(&w, key, end);
    if (!hits) continue;
    const int32_t count = simd::BitCount(hits);
    if (count >= k - passed) {
      walk->after = block + simd::NthSetBit(hits, static_cast<int32_t>(k - passed - 1)) + 1;
      walk->n = static_cast<int32_t>(end - walk->after);
      walk->at = walk->after;
      return k;
    }
    walk->after = block + 64 - __builtin_clzll(hits);
    passed += count;
  }
  // The walk stays inside the region: blocks that end on its end leave it
  // there, where the searches after it find nothing more.
  if (w.at < end) LeaveKeyWalk(&w);
  walk->n = static_cast<int32_t>(end - w.at);
  walk->at = w.at;
  return passed;
}
#endif

#endif
