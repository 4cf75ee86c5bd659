// The searches: find a pattern inside a region of text with a prepared
// ShiftTable, after Boyer-Moore-Horspool.
//
// All six take the region (start, L), the pattern (pattern, m) and a table
// built from that pattern, and give the address of the first byte of the
// occurrence found, or null.  An occurrence lies wholly inside the region.
// L < m (L of 0 or less included) gives null without reading a text byte.
// m is at least 1.  Nothing outside the region, the pattern and the table is
// read; nothing is written or allocated, so one table serves any number of
// searches.
//
// The region start counts as a character boundary: the character searches
// judge boundaries from it (IsCharBoundary) and never look before it.
//
//               may begin              compared                      table
//   Bytes       at any byte            exactly                       no fold
//   Chars       on a char boundary     exactly                       no fold
//   CharsFolded on a char boundary     one-byte chars after          fold
//                                      FoldAscii, two-byte exactly
//
// The forward searches give the occurrence nearest the region start and take
// forward tables; the Back searches give the one nearest the region end and
// take backward tables.  The folded searches are passed the pattern unfolded
// and read the folded copy from the table.
#ifndef SJIS_SEARCH_H
#define SJIS_SEARCH_H

#include <stdint.h>

#include "sjis/shift_table.h"

// The shape all six share, for callers that pick one.
typedef const unsigned char *(*SearchFunction)(const unsigned char *start, int32_t L,
                                               const unsigned char *pattern, int32_t m,
                                               const ShiftTable *table);

const unsigned char *SearchBytes(const unsigned char *start, int32_t L, const unsigned char *pattern,
                                 int32_t m, const ShiftTable *table);
const unsigned char *SearchChars(const unsigned char *start, int32_t L, const unsigned char *pattern,
                                 int32_t m, const ShiftTable *table);
// Patterns of one and two bytes are found by a character walk: a lead byte
// alone is never found, and a two-byte character matches only itself.
const unsigned char *SearchCharsFolded(const unsigned char *start, int32_t L,
                                       const unsigned char *pattern, int32_t m,
                                       const ShiftTable *table);

const unsigned char *SearchBytesBack(const unsigned char *start, int32_t L,
                                     const unsigned char *pattern, int32_t m,
                                     const ShiftTable *table);
const unsigned char *SearchCharsBack(const unsigned char *start, int32_t L,
                                     const unsigned char *pattern, int32_t m,
                                     const ShiftTable *table);
const unsigned char *SearchCharsFoldedBack(const unsigned char *start, int32_t L,
                                           const unsigned char *pattern, int32_t m,
                                           const ShiftTable *table);

#endif
