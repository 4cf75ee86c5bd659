// PassOccurrences (sjis/search/pass_occurrences.h): a loop of searches, or, for a
// one-byte key on the vector targets, the block walk of sjis/units/walks.h,
// chunk by chunk with the chosen unit over a long region.
#include "sjis/search/pass_occurrences.h"

#include <stdint.h>

#include "sjis/chars/boundaries.h"
#include "sjis/chars/model.h"
#include "sjis/debug_assert.h"
#include "sjis/search/candidates.h"
#include "sjis/search/search.h"
#include "sjis/tuning.h"
#include "sjis/units/choice.h"
#include "sjis/units/walks.h"

#if QP_SEARCH_VECTOR
// Just past the last byte `key` (no lead byte) that begins a character
// among the n bytes at s, a character start; null when there is none.
// Back from the end with memrchr, each byte found tested for a boundary.
static const unsigned char *AfterLastKeyStart(unsigned char key, const unsigned char *s,
                                              int32_t n) {
  for (int64_t at = PreviousByte(s, n - 1, key); at >= 0; at = PreviousByte(s, at - 1, key)) {
    if (IsCharBoundary(s, s + at)) return s + at + 1;
  }
  return nullptr;
}

// PassOccurrences of a one-byte key that is no lead byte over a long region
// (walk->n >= kLongWalk), with the chosen unit.  When k reaches every
// occurrence the region can hold, they are counted in one go; otherwise
// chunk by chunk, kPassChunk bytes each, until the chunk that holds the
// k-th, which the unit's block walk passes while it is in the cache.  Each
// chunk starts on a character: the region start, then the byte after the
// last character of the chunk before.  Moves the walk on as PassKeyBlocks
// does; walk->after is found in the last chunk that held any occurrence,
// once, back from its end.
static int64_t PassKeyChunks(unsigned char key, OccurrenceWalk *walk, int64_t k) {
  const VectorUnit &unit = LongWalkUnit();
  QP_DASSERT(unit.countKeyStarts != nullptr && unit.passKeyBlocks != nullptr);
  QP_DASSERT(k >= 1 && walk->n >= kLongWalk && !IsLeadByte(key));
  int64_t passed = 0;
  const unsigned char *held = nullptr;  // the last chunk counted that held occurrences
  int32_t heldBytes = 0;
  while (walk->n >= kLongWalk) {
    const int32_t take = walk->n < kPassChunk || k - passed > walk->n ? walk->n : kPassChunk;
    uint32_t second;
    const int64_t found = unit.countKeyStarts(key, walk->at, static_cast<uint32_t>(take), &second);
    if (found >= k - passed) break;
    if (found > 0) {
      held = walk->at;
      heldBytes = take;
    }
    passed += found;
    // Past a lone lead byte at the end, the region is done.
    const int32_t step = take + static_cast<int32_t>(second);
    const int32_t by = step < walk->n ? step : walk->n;
    walk->at += by;
    walk->n -= by;
    QP_DASSERT(walk->n >= 0 && passed < k);
  }
  if (held) walk->after = AfterLastKeyStart(key, held, heldBytes);
  if (walk->n < kLongWalk) return passed;
  // The k-th occurrence lies in the next chunk: the unit walks that chunk
  // alone, and the bytes after it stay the walk's.
  const int32_t chunk = walk->n < kPassChunk ? walk->n : kPassChunk, rest = walk->n - chunk;
  walk->n = chunk;
  passed += unit.passKeyBlocks(key, walk, k - passed);
  walk->n += rest;
  return passed;
}
#endif

int64_t PassOccurrences(const ShiftTable &table, RegionCursor *cursor, int64_t k) {
  const unsigned char *start = cursor->start;
  OccurrenceWalk walk = {start, cursor->n > 0 ? cursor->n : 0, start};
  int64_t passed = 0;
#if QP_SEARCH_VECTOR
  // The key's bytes that begin a character, by blocks (sjis/units/walks.h);
  // a character start stands for the region start in the boundary tests.
  const unsigned char key = static_cast<unsigned char>(table.filter.oneByteKey);
  if (WalksByKeyBlocks(table) && k > 0) {
    if (walk.n >= kLongWalk) passed = PassKeyChunks(key, &walk, k);
    if (passed < k) passed += PassKeyBlocks(key, &walk, k - passed);
  }
#endif
  for (; passed < k; passed++) {
    const unsigned char *found = Search(table, walk.at, walk.n);
    if (!found) break;
    walk.after = found + table.length;
    walk.n -= static_cast<int32_t>(walk.after - walk.at);
    walk.at = walk.after;
  }
  cursor->n -= static_cast<int32_t>(walk.after - start);
  cursor->start = walk.after;
  return passed;
}
