// The comparators skip the bytes on which both texts agree, whole blocks at
// a time, and work out characters only where the bytes differ.
//
// Up to the first byte on which they differ the two texts hold the same
// bytes, so the same characters begin at the same offsets in both: whether
// that byte begins a character follows from the run of lead bytes before
// it alone (IsCharBoundary).  After a difference of letter case alone the
// texts no longer hold the same bytes, but lead bytes are never letters,
// so they still hold lead bytes at the same offsets and so the same
// characters, up to the first byte where the character values differ.
// That byte is one whose folded values differ, or a letter of different
// case that is the second byte of a two-byte character, which is compared
// unfolded.
//
// Offsets are unsigned and below the shorter length n < 2^31; blocks are
// taken while n - i holds one, so no offset passes n.
#include "sjis/compare/compare.h"

#include <string.h>

#include "sjis/always_inline.h"
#include "sjis/chars/blocks.h"
#include "sjis/chars/boundaries.h"
#include "sjis/chars/model.h"
#include "sjis/debug_assert.h"
#include "sjis/simd/block64.h"
#include "sjis/simd/pieces.h"
#include "sjis/simd/vector.h"
#include "sjis/units/choice.h"
#include "sjis/units/first_difference.h"
#include "sjis/wraps_on_purpose.h"

namespace {

// Both lengths lie in 0..2^31 - 1, so their difference always fits.
int32_t LengthDifference(int32_t firstLength, int32_t secondLength) {
  return firstLength - secondLength;
}

// The bytes both texts have: the smaller length (0 for a negative one).
uint32_t CommonLength(int32_t firstLength, int32_t secondLength) {
  const int32_t n = firstLength < secondLength ? firstLength : secondLength;
  return n > 0 ? static_cast<uint32_t>(n) : 0;
}

int32_t SignedByteDifference(unsigned char a, unsigned char b) {
  return static_cast<int32_t>(static_cast<signed char>(a)) - static_cast<signed char>(b);
}

// The value of the character that begins at offset i of a text of
// `length` bytes (see compare.h); a lone lead byte's second byte counts as
// 0.  Without a branch on the bytes: where the comparisons ask, one kind of
// character is as likely as the other.
int32_t CharValue(const unsigned char *text, int32_t length, uint32_t i) {
  QP_DASSERT(i < static_cast<uint32_t>(length));
  const unsigned char c = text[i];
  const bool inside = static_cast<uint32_t>(length) - i > 1;
  const int32_t t = inside ? text[i + 1] : 0;
  const int32_t one = static_cast<signed char>(FoldAscii(c));
  const int32_t two = static_cast<signed char>(c) * 256 + t;
  return IsLeadByte(c) ? two : one;
}

#if QP_SEARCH_VECTOR
// Bit j for byte i + j of the two texts, over a block of 64 bytes from i
// or the t bytes from i that end their common part.
struct Masks {
  uint64_t differ;  // the bytes differ
  uint64_t folded;  // they differ after FoldAscii
  uint64_t lead;    // the first text's byte is a lead byte
};

// The masks of the 64 bytes from a and b; false, with none made, when the
// bytes are all the same.
inline bool BlockMasks(const unsigned char *a, const unsigned char *b, Masks *m) {
  if (AllSet(Same64(a, b))) return false;
  const simd::Block64 x = simd::Block64::Load(a), y = simd::Block64::Load(b);
  *m = Masks{~Mask(Eq(x, y)), ~Mask(Eq(Fold(x), Fold(y))), Mask(LeadBytes(x))};
  return true;
}

// The masks of the t bytes from offset i (1 <= t < 64) that end the common
// part of texts of at least 16 bytes each.
inline Masks TailMasks(const unsigned char *a, const unsigned char *b, uint32_t i, uint32_t t) {
  QP_DASSERT(t >= 1 && t < 64 && i + t >= 16);
  Masks m = {0, 0, 0};
  simd::ForPieces(i, t, [&](uint32_t p, uint32_t up, uint32_t down) {
    const simd::Vec16 x = simd::Vec16::Load(a + p), y = simd::Vec16::Load(b + p);
    m.differ |= simd::Placed(~Mask(Eq(x, y)) & 0xFFFF, up, down);
    m.folded |= simd::Placed(~Mask(Eq(Fold(x), Fold(y))) & 0xFFFF, up, down);
    m.lead |= simd::Placed(Mask(LeadBytes(x)), up, down);
  });
  return m;
}
#endif

// The first offset from i up to n at which the bytes of a and b differ, or
// n when none does.  16 bytes first, as texts that differ mostly do so
// early; then the blocks of sjis/units/first_difference.h, those of the
// chosen unit over a long stretch.
QP_ALWAYS_INLINE uint32_t FirstDifference(const unsigned char *a, const unsigned char *b,
                                          uint32_t i, uint32_t n) {
  QP_DASSERT(i <= n);
#if QP_SEARCH_VECTOR
  if (n >= 16) {
    if (n - i >= 16) {
      if (const unsigned differ = Differ16(a + i, b + i))
        return i + static_cast<uint32_t>(__builtin_ctz(differ));
      i += 16;
    }
    if (n - i >= static_cast<uint32_t>(kLongWalk)) {
      QP_DASSERT(LongWalkUnit().firstDifference != nullptr);
      return LongWalkUnit().firstDifference(a, b, i, n);
    }
    return FirstDifferenceBlocks(a, b, i, n);
  }
#endif
  return FirstDifferenceWords(a, b, i, n);
}

// Whether offset d of the text a of at least n > d bytes is a second byte,
// by the run of lead bytes before it, or where d lies in the text's first
// 16 bytes, by their lead bytes.
bool IsSecondByte(const unsigned char *a, [[maybe_unused]] uint32_t n, uint32_t d) {
  QP_DASSERT(d < n);
#if QP_SEARCH_VECTOR
  if (d < 16 && n >= 16) {
    uint64_t carry = 0;
    return (SecondBytes(LeadMask16(a), &carry) >> d) & 1;
  }
#endif
  return !IsCharBoundary(a, a + d);
}

// The difference of the characters that hold offset r, the first at which
// they may differ (r below n): those that begin at r, or at r - 1 when r is
// a second byte (the lead bytes there are the same).  0 only for one-byte
// characters that differ in letter case alone.
int32_t DifferenceAt(const unsigned char *a, int32_t firstLength, const unsigned char *b,
                     int32_t secondLength, uint32_t r, bool secondByte) {
  const uint32_t start = r - (secondByte ? 1 : 0);
  return CharValue(a, firstLength, start) - CharValue(b, secondLength, start);
}

// From offset `from` on, where both texts begin a character: the
// difference of the first characters whose values differ among those that
// begin below n, or 0 when there are none.  Byte by byte where they
// differ, words where they agree.
int32_t LaterDifferenceByBytes(const unsigned char *a, int32_t firstLength, const unsigned char *b,
                               int32_t secondLength, uint32_t from, uint32_t n) {
  QP_DASSERT(from <= n);
  // Loop: the characters that begin from `from` up to i have equal values;
  // `boundary`, at or before i, begins a character.
  const unsigned char *boundary = a + from;
  for (uint32_t i = FirstDifference(a, b, from, n); i < n; i = FirstDifference(a, b, i, n)) {
    const int32_t d =
        DifferenceAt(a, firstLength, b, secondLength, i, !IsCharBoundary(boundary, a + i));
    if (d != 0) return d;
    boundary = a + ++i;  // after a one-byte character
  }
  return 0;
}

#if QP_SEARCH_VECTOR
// The same, for n >= 16, by the block masks: in a block whose bytes
// differ, the first byte whose folded values differ, or whose case differs
// on a second byte, is the first difference of values.  Which bytes are
// second bytes is carried from block to block; after a block whose bytes
// all agree it is worked out again only for a block where it can matter:
// second bytes all follow a lead byte, so where no byte of different case
// does, the block's characters agree whatever its second bytes.  The
// shift of the lead mask drops the block's last bit on purpose: that byte
// is followed by the next block.
QP_WRAPS_ON_PURPOSE int32_t LaterDifference(const unsigned char *a, int32_t firstLength,
                                            const unsigned char *b, int32_t secondLength,
                                            uint32_t from, uint32_t n) {
  QP_DASSERT(from <= n);
  if (n < 16) return LaterDifferenceByBytes(a, firstLength, b, secondLength, from, n);
  // Loop: the characters that begin from `from` up to i have equal values;
  // `boundary`, at or before i, begins a character; when carryKnown, carry
  // is 1 when i is a second byte.
  const unsigned char *boundary = a + from;
  uint64_t carry = 0;
  bool carryKnown = true;
  for (uint32_t i = from, t; i < n; i += t) {
    t = n - i < 64 ? n - i : 64;
    Masks m;
    if (t < 64) {
      m = TailMasks(a, b, i, t);
    } else if (!BlockMasks(a + i, b + i, &m)) {
      // A long stretch that agrees goes by the chosen unit's block skip,
      // on to its first differing byte.
      carryKnown = false;
      if (n - i - 64 >= static_cast<uint32_t>(kLongWalk)) {
        QP_DASSERT(LongWalkUnit().firstDifference != nullptr);
        t = LongWalkUnit().firstDifference(a, b, i + 64, n) - i;
      }
      continue;
    }
    const uint64_t caseOnly = m.differ & ~m.folded;
    if (!carryKnown) {  // so i > from
      const uint64_t afterLead = m.lead << 1 | (IsLeadByte(a[i - 1]) ? 1 : 0);
      if (!(m.folded | (caseOnly & afterLead))) continue;
      carry = IsCharBoundary(boundary, a + i) ? 0 : 1;
      carryKnown = true;
    }
    boundary = a + i + carry;
    const uint64_t second = SecondBytes(m.lead, &carry);
    if (const uint64_t differ = m.folded | (caseOnly & second)) {
      const uint32_t j = static_cast<uint32_t>(__builtin_ctzll(differ));
      return DifferenceAt(a, firstLength, b, secondLength, i + j, (second >> j) & 1);
    }
  }
  return 0;
}
#else
int32_t LaterDifference(const unsigned char *a, int32_t firstLength, const unsigned char *b,
                        int32_t secondLength, uint32_t from, uint32_t n) {
  return LaterDifferenceByBytes(a, firstLength, b, secondLength, from, n);
}
#endif

// The character walk both character orderings share.  Gives the difference
// of values or lengths; when there is none, *tieBreak holds the tie-break
// of the first case difference (0 when there is none).
int32_t CompareChars(const unsigned char *a, int32_t firstLength, const unsigned char *b,
                     int32_t secondLength, int32_t *tieBreak) {
  const uint32_t n = CommonLength(firstLength, secondLength);
  *tieBreak = 0;
  // The first differing byte decides, unless it is a letter of the other
  // case that begins a character: then it is the tie-break, and the
  // characters after it are compared by their values alone.
  uint32_t from = 0;
  if (const uint32_t d = FirstDifference(a, b, 0, n); d < n) {
    const int32_t v = DifferenceAt(a, firstLength, b, secondLength, d, IsSecondByte(a, n, d));
    if (v != 0) return v;
    *tieBreak = static_cast<int32_t>(b[d]) - a[d];
    from = d + 1;
    if (const int32_t later = LaterDifference(a, firstLength, b, secondLength, from, n))
      return later;
  }
  // All n bytes agree as characters.  A lead byte that begins a character
  // at n - 1 takes its second byte from beyond n: the longer text's byte
  // at n, and 0 for a text that ends there.
  if (n > 0 && IsLeadByte(a[n - 1]) && IsCharBoundary(a + from, a + n - 1)) {
    const int32_t t1 = static_cast<uint32_t>(firstLength) > n ? a[n] : 0;
    const int32_t t2 = static_cast<uint32_t>(secondLength) > n ? b[n] : 0;
    if (t1 != t2) return t1 - t2;
  }
  return LengthDifference(firstLength, secondLength);
}

}  // namespace

int32_t CompareBytes(const unsigned char *first, int32_t firstLength, const unsigned char *second,
                     int32_t secondLength) {
  const uint32_t n = CommonLength(firstLength, secondLength);
  const uint32_t d = FirstDifference(first, second, 0, n);
  if (d < n) return SignedByteDifference(first[d], second[d]);
  return LengthDifference(firstLength, secondLength);
}

int32_t CompareCharsFolded(const unsigned char *first, int32_t firstLength,
                           const unsigned char *second, int32_t secondLength) {
  int32_t tieBreak;
  return CompareChars(first, firstLength, second, secondLength, &tieBreak);
}

int32_t CompareCharsWithTieBreak(const unsigned char *first, int32_t firstLength,
                                 const unsigned char *second, int32_t secondLength) {
  int32_t tieBreak;
  int32_t d = CompareChars(first, firstLength, second, secondLength, &tieBreak);
  return d != 0 ? d : tieBreak;
}
