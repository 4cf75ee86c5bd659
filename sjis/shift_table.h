// A search pattern prepared for the skipping searches: 256 shift distances
// and, for the case-insensitive searches, an owned copy of the pattern with
// a-z folded to A-Z (every byte folded, second bytes of two-byte characters
// included).
//
// For a pattern of m bytes, with the folded copy as fill source when folding
// and the pattern itself otherwise:
//   forward   shifts[b] = m - 1 - j for the largest j in 0..m-2 with
//             source[j] == b; m when b is not among the first m - 1 bytes.
//   backward  shifts[b] = i for the smallest i in 1..m-1 with
//             source[i] == b; m when b is not among the last m - 1 bytes.
// Every entry lies in 1..m; for m = 1 every entry is 1.  A folded table has
// entries only for folded values: the letters a-z keep m.
#ifndef SJIS_SHIFT_TABLE_H
#define SJIS_SHIFT_TABLE_H

#include <stdint.h>

struct ShiftTable {
  int32_t shifts[256];
  unsigned char *foldedPattern;  // m bytes, no terminator; null without folding
};

// Named settings for BuildShiftTable's fold and backward arguments.
constexpr bool kExact = false, kFold = true;
constexpr bool kForward = false, kBackward = true;

// Fills `table` for the pattern (length >= 1; callers reject empty patterns).
// With fold, allocates the folded copy on the C heap; false when that fails,
// with foldedPattern null.  Without fold it allocates nothing and succeeds.
// The table keeps no reference to `pattern`.
bool BuildShiftTable(ShiftTable *table, const unsigned char *pattern, int32_t length, bool fold,
                     bool backward);

// Releases the folded copy, if any, and clears foldedPattern.  Harmless on a
// table whose build failed.
void FreeShiftTable(ShiftTable *table);

#endif
