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
#include "sjis/units/vector.h"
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
  const unsigned char c = text[i];
  const bool inside = static_cast<uint32_t>(length) - i > 1;
  const int32_t t = inside ? text[i + 1] : 0;
  const int32_t one = static_cast<signed char>(FoldAscii(c));
  const int32_t two = static_cast<signed char>(c) * 256 + t;
  return IsLeadByte(c) ? two : one;
}

#if QP_SEARCH_VECTOR
// 16 bytes at once: 0xFF where the bytes of x and y are equal; FoldAscii
// of each byte; the AND of two comparisons; whether every byte is 0xFF.
inline Bytes16 Same16(Bytes16 x, Bytes16 y) {
#if QP_VECTOR_NEON
  return vceqq_u8(x, y);
#else
  return _mm_cmpeq_epi8(x, y);
#endif
}

// IsAsciiLower and OtherCase (sjis/chars/model.h) on 16 bytes.
inline Bytes16 Fold16(Bytes16 b) {
  constexpr int kLetters = 'z' - 'a' + 1;
#if QP_VECTOR_NEON
  const uint8x16_t letters = vcltq_u8(vsubq_u8(b, vdupq_n_u8('a')), vdupq_n_u8(kLetters));
  return veorq_u8(b, vandq_u8(letters, vdupq_n_u8(kCaseBit)));
#else
  // SSE2 compares signed bytes: b - 'a' + 0x80 lies below -0x80 + kLetters
  // as a signed byte exactly when b - 'a' lies below kLetters unsigned.
  const __m128i letters =
      _mm_cmplt_epi8(_mm_add_epi8(b, _mm_set1_epi8(0x80 - 'a')), _mm_set1_epi8(-0x80 + kLetters));
  return _mm_xor_si128(b, _mm_and_si128(letters, _mm_set1_epi8(kCaseBit)));
#endif
}

inline Bytes16 Both16(Bytes16 x, Bytes16 y) {
#if QP_VECTOR_NEON
  return vandq_u8(x, y);
#else
  return _mm_and_si128(x, y);
#endif
}

inline bool AllSet16(Bytes16 v) {
#if QP_VECTOR_NEON
  return vminvq_u8(v) == 0xFF;
#else
  return _mm_movemask_epi8(v) == 0xFFFF;
#endif
}

// 0xFF in byte j where bytes j, 16 + j, 32 + j and 48 + j of the 64 from a
// and of the 64 from b are equal.
inline Bytes16 Same64(const unsigned char *a, const unsigned char *b) {
  Bytes16 same[4];
  QP_UNROLL_4
  for (int k = 0; k < 4; k++) same[k] = Same16(Load16(a + 16 * k), Load16(b + 16 * k));
  return Both16(Both16(same[0], same[1]), Both16(same[2], same[3]));
}

// Bit j set where byte j of the 16 from a and from b differ.
inline unsigned Differ16(const unsigned char *a, const unsigned char *b) {
  return ~Bits16(Same16(Load16(a), Load16(b))) & 0xFFFF;
}

// The 16-byte pieces that cover the t bytes from offset i (1 <= t <= 64):
// piece(p, up, down) for the 16 bytes from p, whose bit j (for byte p + j)
// goes to bit (j << up) >> down of the t bytes' bits (bit j for byte
// i + j).  The pieces go up from i, the last one ending at i + t; where it
// overlaps the one before, it gives the same bits, and where it begins
// before i, the bits of the bytes before i are dropped.  Reads from
// i + t - 16 up to i + t only, so the caller has i + t >= 16.
template <class Piece>
inline void ForPieces(uint32_t i, uint32_t t, Piece piece) {
  for (uint32_t k = 0; k + 16 < t; k += 16) piece(i + k, k, 0);
  if (t >= 16) {
    piece(i + t - 16, t - 16, 0);
  } else {
    piece(i + t - 16, 0, 16 - t);
  }
}

// The 16 bits of a piece where ForPieces puts them.
inline uint64_t Placed(unsigned bits16, uint32_t up, uint32_t down) {
  return (static_cast<uint64_t>(bits16 & 0xFFFF) << up) >> down;
}

// Bit j for byte i + j of the two texts, over a block of 64 bytes from i
// or the t bytes from i that end their common part.
struct Masks {
  uint64_t differ;  // the bytes differ
  uint64_t folded;  // they differ after FoldAscii
  uint64_t lead;    // the first text's byte is a lead byte
};

// The masks of the 64 bytes from a and b; false, with none made, when the
// bytes are all the same.
inline bool Block64(const unsigned char *a, const unsigned char *b, Masks *m) {
  if (AllSet16(Same64(a, b))) return false;
  Bytes16 same[4], sameFolded[4], lead[4];
  QP_UNROLL_4
  for (int k = 0; k < 4; k++) {
    const Bytes16 x = Load16(a + 16 * k), y = Load16(b + 16 * k);
    same[k] = Same16(x, y);
    sameFolded[k] = Same16(Fold16(x), Fold16(y));
    lead[k] = LeadBytes16(x);
  }
  *m = Masks{~Bits64(same), ~Bits64(sameFolded), Bits64(lead)};
  return true;
}

// The masks of the t bytes from offset i (1 <= t < 64) that end the common
// part of texts of at least 16 bytes each.
inline Masks TailMasks(const unsigned char *a, const unsigned char *b, uint32_t i, uint32_t t) {
  Masks m = {0, 0, 0};
  ForPieces(i, t, [&](uint32_t p, uint32_t up, uint32_t down) {
    const Bytes16 x = Load16(a + p), y = Load16(b + p);
    m.differ |= Placed(~Bits16(Same16(x, y)), up, down);
    m.folded |= Placed(~Bits16(Same16(Fold16(x), Fold16(y))), up, down);
    m.lead |= Placed(Bits16(LeadBytes16(x)), up, down);
  });
  return m;
}
#endif

// The first offset from i up to n at which the bytes of a and b differ, or
// n when none does.
QP_ALWAYS_INLINE uint32_t FirstDifference(const unsigned char *a, const unsigned char *b,
                                          uint32_t i, uint32_t n) {
#if QP_SEARCH_VECTOR
  if (n >= 16) {
    // Loop: the bytes before i agree.  16 bytes first, as texts that differ
    // mostly do so early; then 128 at a time while they agree, and the
    // block of 64 that differs; then the rest.
    if (n - i >= 16) {
      if (const unsigned differ = Differ16(a + i, b + i))
        return i + static_cast<uint32_t>(__builtin_ctz(differ));
      i += 16;
    }
    for (; n - i >= 128; i += 128) {
      if (!AllSet16(Both16(Same64(a + i, b + i), Same64(a + i + 64, b + i + 64)))) break;
    }
    for (; n - i >= 64; i += 64) {
      if (AllSet16(Same64(a + i, b + i))) continue;
      Bytes16 same[4];
      QP_UNROLL_4
      for (int k = 0; k < 4; k++) same[k] = Same16(Load16(a + i + 16 * k), Load16(b + i + 16 * k));
      return i + static_cast<uint32_t>(__builtin_ctzll(~Bits64(same)));
    }
    if (i == n) return n;
    uint64_t tail = 0;
    ForPieces(i, n - i, [&](uint32_t p, uint32_t up, uint32_t down) {
      tail |= Placed(Differ16(a + p, b + p), up, down);
    });
    return tail ? i + static_cast<uint32_t>(__builtin_ctzll(tail)) : n;
  }
#endif
  // Whole 8-byte words (loaded with memcpy, so any placement works): the
  // first differing byte of a word is the lowest differing byte of x ^ y
  // on a little-endian target, the highest on a big-endian one.
  for (; n - i >= 8; i += 8) {
    uint64_t x, y;
    memcpy(&x, a + i, 8);
    memcpy(&y, b + i, 8);
    if (x == y) continue;
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return i + static_cast<uint32_t>(__builtin_clzll(x ^ y)) / 8;
#else
    return i + static_cast<uint32_t>(__builtin_ctzll(x ^ y)) / 8;
#endif
  }
  while (i < n && a[i] == b[i]) i++;
  return i;
}

// Whether offset d of the text a of at least n > d bytes is a second byte,
// by the run of lead bytes before it, or where d lies in the text's first
// 16 bytes, by their lead bytes.
bool IsSecondByte(const unsigned char *a, [[maybe_unused]] uint32_t n, uint32_t d) {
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
    } else if (!Block64(a + i, b + i, &m)) {
      carryKnown = false;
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
