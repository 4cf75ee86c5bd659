// The searches of sjis/search/search.h that count characters as they go, chunk
// by chunk over a long region with the chosen unit (sjis/units/choice.h).
#include <stdint.h>

#include "sjis/chars/boundaries.h"
#include "sjis/debug_assert.h"
#include "sjis/search/search.h"
#include "sjis/units/choice.h"
#include "sjis/units/long_walks.h"

// The window starts of a chunk: at least kCountChunk and 64 m, but never
// more than the region's n.  A chunk's search pays a share in proportion to
// m besides its bytes (its allowance before a switch to two-way, two-way's
// factorization, and the m - 1 bytes it reads of the next chunk), which
// chunks of 64 m keep to a small part of the whole.
static int32_t ChunkStarts(int32_t m, int32_t n) {
  const int64_t starts = 64 * int64_t{m} > kCountChunk ? 64 * int64_t{m} : kCountChunk;
  return starts < n ? static_cast<int32_t>(starts) : n;
}

const unsigned char *SearchCountingChunks(const ShiftTable &table, const unsigned char *start,
                                          int32_t n, int32_t *chars) {
  const int32_t m = table.length;
  const int32_t chunk = ChunkStarts(m, n);
  const VectorUnit &unit = LongWalkUnit();
  // (start, n) is the rest of the region from here on: start, a character
  // start, where the next chunk's windows begin; count: the characters
  // that begin before it.
  int64_t count = 0;
  while (n - (m - 1) > chunk) {
    // The windows that begin in the chunk, then the chunk's characters,
    // while its bytes are still in the cache.  A window that begins on
    // the second byte after the chunk is no occurrence: skipped.
    if (const unsigned char *found = Search(table, start, chunk + m - 1)) {
      *chars = static_cast<int32_t>(count + CountChars(start, static_cast<int32_t>(found - start)));
      return found;
    }
    uint32_t second;
    count += unit.countChars(start, static_cast<uint32_t>(chunk), &second);
    start += chunk + static_cast<int32_t>(second);
    n -= chunk + static_cast<int32_t>(second);
    QP_DASSERT(n >= m - 1);
  }
  const unsigned char *found = Search(table, start, n);
  *chars =
      found ? static_cast<int32_t>(count + CountChars(start, static_cast<int32_t>(found - start)))
            : 0;
  return found;
}

const unsigned char *SearchBackCountingChunks(const ShiftTable &table, const unsigned char *start,
                                              int32_t n, int32_t limit, int32_t *chars) {
  const int32_t m = table.length;
  QP_DASSERT(n <= int64_t{limit} + m);
  const int32_t chunk = ChunkStarts(m, n);
  const VectorUnit &unit = LongWalkUnit();
  // hi: a character start, where the characters still to count end; top:
  // the end of the next chunk's search, whose windows begin below hi (at
  // or below it in the first); count: the characters from hi to limit.
  int32_t hi = limit, top = n;
  int64_t count = 0;
  while (hi > chunk) {
    const int32_t lo = static_cast<int32_t>(LeadRunStart(start, start + hi - chunk) - start);
    if (const unsigned char *found = Search(table, start + lo, top - lo)) {
      *chars =
          static_cast<int32_t>(count + CountChars(found, static_cast<int32_t>(start + hi - found)));
      return found;
    }
    uint32_t second;  // 0: hi begins a character
    count += unit.countChars(start + lo, static_cast<uint32_t>(hi - lo), &second);
    hi = lo;
    top = lo + m - 1;
  }
  const unsigned char *found = Search(table, start, top);
  *chars = found ? static_cast<int32_t>(count +
                                        CountChars(found, static_cast<int32_t>(start + hi - found)))
                 : 0;
  return found;
}
