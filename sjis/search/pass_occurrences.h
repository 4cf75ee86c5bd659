// The walk over the occurrences of a pattern, one after another, on which
// the field methods find their separators.
#ifndef SJIS_SEARCH_PASS_OCCURRENCES_H
#define SJIS_SEARCH_PASS_OCCURRENCES_H

#include <stdint.h>

#include "sjis/search/search.h"
#include "sjis/search/shift_table.h"

// Passes the occurrences a walk from cursor->start meets when each Search
// begins right after the occurrence before it (the next byte taken as the
// first byte of a character, as the region start always is): up to k of
// them inside the cursor's region.  Gives how many it passed, 0 for k of 0
// or less, and moves the cursor just past the last one passed, n shrinking
// by as many bytes; the cursor stays where it is when none is passed.  The
// same answers as that loop of Search calls, and the same bound over the
// region as a whole.  For a forward character search whose key
// is one byte that needs no folding and is no lead byte, vector targets go
// by blocks of 64 bytes instead (and a last one of 16 to 63): the
// occurrences are then just the key's bytes that begin a character, since
// the byte after such a key begins a character in the walk from `start`
// too.
int64_t PassOccurrences(const ShiftTable &table, RegionCursor *cursor, int64_t k);

#endif
