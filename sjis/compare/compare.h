// Three orderings of two byte ranges (first, firstLength) and
// (second, secondLength).  Each gives 0 for equal texts, a negative number
// when the first sorts before the second, a positive one after; the value
// itself is part of the contract, as the string comparison method hands it
// to the program unchanged.  Lengths are byte counts of 0 or more.  Only the
// given bytes are read; no terminator is needed.
//
// Character value, for the two character orderings: a one-byte character c
// counts as FoldAscii(c) read as a signed 8-bit number (-128..127); a
// two-byte character with lead l and second byte t as (signed 8-bit l) * 256
// + (unsigned t), unfolded (-32512..-769).  A lone lead byte at the end of a
// text counts its missing second byte as 0.
#ifndef SJIS_COMPARE_COMPARE_H
#define SJIS_COMPARE_COMPARE_H

#include <stdint.h>

// Compares the bytes exactly.  Gives the difference of the first differing
// bytes, each read as signed 8-bit (-255..255), else firstLength -
// secondLength.
int32_t CompareBytes(const unsigned char *first, int32_t firstLength, const unsigned char *second,
                     int32_t secondLength);

// Compares the characters by value, so ASCII letter case is ignored.
// Gives the difference of the first differing values, else of the lengths.
int32_t CompareCharsFolded(const unsigned char *first, int32_t firstLength,
                           const unsigned char *second, int32_t secondLength);

// Compares as CompareCharsFolded does, but orders texts of equal length
// that differ only in letter case by the first such letter: gives -32 when
// the first text has the lowercase one there, 32 when it has the uppercase
// one.
int32_t CompareCharsWithTieBreak(const unsigned char *first, int32_t firstLength,
                                 const unsigned char *second, int32_t secondLength);

#endif
