#include "sjis/compare.h"

#include <string.h>

#include "sjis/char_model.h"

// Both lengths lie in 0..2^31 - 1, so their difference always fits.
static int32_t LengthDifference(int32_t firstLength, int32_t secondLength) {
  return firstLength - secondLength;
}

static int32_t SignedByteDifference(unsigned char a, unsigned char b) {
  return static_cast<int32_t>(static_cast<signed char>(a)) - static_cast<signed char>(b);
}

int32_t CompareBytes(const unsigned char *first, int32_t firstLength, const unsigned char *second,
                     int32_t secondLength) {
  int32_t n = firstLength < secondLength ? firstLength : secondLength, i = 0;
  // Whole 8-byte groups first (loaded with memcpy, so any placement works).
  // In a differing group the first differing byte is the lowest set byte of
  // a ^ b where the first byte in memory is the lowest (little-endian);
  // elsewhere the group is resolved byte by byte below.  n - i, not i + 8:
  // i + 8 would overflow for lengths near 2^31 - 1.
  for (; n - i >= 8; i += 8) {
    uint64_t a, b;
    memcpy(&a, first + i, 8);
    memcpy(&b, second + i, 8);
    if (a == b) continue;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    i += __builtin_ctzll(a ^ b) / 8;
    return SignedByteDifference(first[i], second[i]);
#else
    break;
#endif
  }
  for (; i < n; i++) {
    if (first[i] != second[i]) return SignedByteDifference(first[i], second[i]);
  }
  return LengthDifference(firstLength, secondLength);
}

// Value and width of the character at offset i of a text of n bytes.
static int32_t CharValue(const unsigned char *text, int32_t n, int32_t i, int32_t *width) {
  unsigned char c = text[i];
  if (!IsLeadByte(c)) {
    *width = 1;
    return static_cast<signed char>(FoldAscii(c));
  }
  *width = 2;
  unsigned char t = n - i > 1 ? text[i + 1] : 0;
  return static_cast<signed char>(c) * 256 + t;
}

// The walk both character orderings share.  Gives the difference of values
// or lengths; when there is none, *tieBreak holds the tie-break of the first
// case difference (0 when there is none).
static int32_t CompareChars(const unsigned char *first, int32_t firstLength,
                            const unsigned char *second, int32_t secondLength, int32_t *tieBreak) {
  int32_t n = firstLength < secondLength ? firstLength : secondLength;
  *tieBreak = 0;
  for (int32_t i = 0; i < n;) {
    int32_t width, unused;
    int32_t a = CharValue(first, firstLength, i, &width);
    int32_t b = CharValue(second, secondLength, i, &unused);
    if (a != b) return a - b;
    if (*tieBreak == 0) *tieBreak = static_cast<int32_t>(second[i]) - first[i];
    // Equal values have equal widths; the step cannot pass n by more than 1.
    if (width > n - i) break;
    i += width;
  }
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
