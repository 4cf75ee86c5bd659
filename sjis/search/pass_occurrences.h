// The walk over the occurrences of a pattern, one after another, on which
// the field methods find their separators.
#ifndef SJIS_SEARCH_PASS_OCCURRENCES_H
#define SJIS_SEARCH_PASS_OCCURRENCES_H

#include <stdint.h>

#include "sjis/search/shift_table.h"

// The occurrences a walk from `start` meets when each Search begins right
// after the occurrence before it (the next byte taken as the first byte of
// a character, as the region start always is): passes up to k of them
// inside the region (start, L) and gives how many it passed, 0 for k of 0
// or less.  *after is the byte just past the last one passed, start when
// none.  The same answers as that loop of Search calls, and the same bound
// over the region as a whole.  For a forward character search whose key
// is one byte that needs no folding and is no lead byte, vector targets go
// by blocks of 64 bytes instead (and a last one of 16 to 63): the
// occurrences are then just the key's bytes that begin a character, since
// the byte after such a key begins a character in the walk from `start`
// too.
// Over a long region that one-byte key's bytes are counted chunk by chunk,
// each of this many bytes (one more when it ends on a lead byte that begins
// a character), until the chunk that holds the k-th.
constexpr int32_t kPassChunk = 256 << 10;

int64_t PassOccurrences(const ShiftTable &table, const unsigned char *start, int32_t L, int64_t k,
                        const unsigned char **after);

#endif
