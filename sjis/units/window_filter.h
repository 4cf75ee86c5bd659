// The window filter in front of the searches' candidate tests, on the
// targets with a vector unit (QP_SEARCH_VECTOR, sjis/simd/vector.h): which
// bytes of a window of the pattern's length it tests.  Made by
// MakeWindowFilter (sjis/search/candidates.h) and passed over the text by
// the loops of sjis/units/passing_windows.h.
//
// A window at c passes when, for each tested byte k, c[at[k]] with the
// bits caseBits[k] set equals value[k]: a letter of a folded search is
// tested in both cases at once (0x20 set takes 'A' onto 'a' and nothing
// else onto either), every other byte exactly.  The bytes are the
// pattern's first (at[0] = 0), its last unlike the first (at[1]), so that a
// text that repeats the first byte does not pass every window, and, for a
// pattern of three bytes or more, the one of the others least common in
// text (at[2]); for one of four bytes or more, the next least common
// (at[3]), which the long stretch's loops test only in a block where a
// window passed the first three, so that a text in which those three often
// come together (as a space, a slash and a letter do at the glosses of a
// dictionary) hands on few such windows.  Every window that could match
// passes, so a search that runs its own candidate test on every passing
// window, in order, accepts the same window as a scan of every offset.
//
// A plain record, with no engine code: the vector units' table
// (sjis/units/table.h) names it in their entries, and each unit compiles
// the loops over it under its own names.
#ifndef SJIS_UNITS_WINDOW_FILTER_H
#define SJIS_UNITS_WINDOW_FILTER_H

#include <stdint.h>

struct WindowFilter {
  uint32_t at[4];             // offsets in the window, below the pattern's length
  unsigned char value[4];     // the byte each must be, caseBits set
  unsigned char caseBits[4];  // 0x20 for a letter tested in both cases, else 0
  bool third;                 // whether at[2] is tested (the pattern has 3 bytes or more)
  bool fourth;                // whether at[3] is (4 bytes or more)
  bool folded;                // whether any caseBits is set
};

#endif
