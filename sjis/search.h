// The searches: find a pattern inside a region of text with a table
// prepared for one kind of search (sjis/search_kind.h, sjis/shift_table.h).
//
// Search takes the region (start, L) and gives the address of the first
// byte of the occurrence found, or null.  An occurrence lies wholly inside
// the region.  L < m (L of 0 or less included) gives null without reading
// a text byte.  Nothing outside the region, the pattern and the table is
// read; nothing is written or allocated, so one table serves any number of
// searches.
//
// The region start counts as a character boundary: the character searches
// judge boundaries from it (IsCharBoundary) and never look before it.
//
// What each kind accepts, at a window c of m bytes:
//   Bytes       the m bytes equal the pattern's.
//   Chars       the same, and c is a character boundary.
//   CharsFolded the bytes after FoldAscii equal the pattern's after
//               FoldAscii, then c is a character boundary, then
//               CompareCharsFolded of window and pattern gives 0 (so
//               one-byte characters compare folded, two-byte ones exactly;
//               a pattern that ends in a lead byte matches the first byte of
//               a two-byte character there).  One exception, forward only:
//               a one-byte pattern that is a lead byte is never found, as a
//               walk by characters steps over every lead byte.
// The forward kinds give the accepted window nearest the region start, the
// backward kinds the one nearest its end.
//
// Time: O(L + m) on every input and every target.  A one-byte key that
// needs no folding is first looked for with memchr (memrchr backward): the
// byte found is the answer unless it lies on a second byte, and only then
// do the scans below take the region from its start, so that look adds at
// most one pass over the region and one boundary walk.  A search first
// runs the target's candidate generator (sjis/candidates.h) with the rule
// above on each candidate, counting the bytes its rule compares plus 8 per
// candidate (16 per 64-window screen, see search.cpp); once that count
// passes 4 times the bytes the search has advanced, plus 2m + 256, it
// finishes the region with the two-way matcher (sjis/two_way.h): the exact
// kinds over the text, the folded kinds over the text with every byte
// folded but the second bytes of two-byte characters, against the folded
// key, accepting the first occurrence on a boundary.  So the rule and
// two-way compare at most 4L + 9m + 280 bytes (the last candidate and
// screen before the switch at most 2m + 24, two-way 2 per text byte and 5m
// to split the key); besides, the generator passes over the region about
// once and the boundary tests walk over each byte at most three times
// (they remember the run of lead bytes they last walked).  No allocation.
// A candidate rejected by the boundary test or by the character comparison
// costs no more than one the bytes reject.
#ifndef SJIS_SEARCH_H
#define SJIS_SEARCH_H

#include <stdint.h>

#include "sjis/shift_table.h"

const unsigned char *Search(const ShiftTable &table, const unsigned char *start, int32_t L);

// The occurrences a walk from `start` meets when each Search begins right
// after the occurrence before it (the next byte taken as the first byte of
// a character, as the region start always is): passes up to k of them
// inside the region (start, L) and gives how many it passed, 0 for k of 0
// or less.  *after is the byte just past the last one passed, start when
// none.  The same answers as that loop of Search calls, and the same bound
// over the region as a whole.  For a forward character search whose key
// is one byte that needs no folding and is no lead byte, vector targets go
// 64 bytes at a time instead: the occurrences are then just the key's
// bytes that begin a character, since the byte after such a key begins a
// character in the walk from `start` too.
int64_t PassOccurrences(const ShiftTable &table, const unsigned char *start, int32_t L, int64_t k,
                        const unsigned char **after);

#endif
