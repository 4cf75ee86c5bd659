// The searches of sjis/search.h: one acceptance rule per kind (Accepts),
// fed by the target's candidate generator, and the two-way matcher to
// finish a region once the rule's work outgrows the bytes passed.
//
// Offsets are kept in size_t or int64_t: a window start is at most
// L - m < 2^31 and a skip at most m, so nothing overflows.
#include <stddef.h>
#include <string.h>

#include "sjis/candidates.h"
#include "sjis/char_blocks.h"
#include "sjis/char_model.h"
#include "sjis/char_walks.h"
#include "sjis/compare.h"
#include "sjis/search.h"
#include "sjis/two_way.h"
#include "sjis/units.h"

namespace {

// Character boundaries of a region, for positions asked in any order.
// Every byte from runStart up to runEnd is a lead byte and runStart is a
// boundary, so each position in that span is one exactly when its distance
// from runStart is even.  A position above the span walks back no further
// than runEnd, one below it over its own run of lead bytes only: asked in
// rising order (or in falling order) the tests walk over each byte once.
struct Boundaries {
  const unsigned char *start;
  const unsigned char *runStart, *runEnd;
};

Boundaries RegionBoundaries(const unsigned char *start) { return {start, start, start}; }

inline bool IsBoundary(Boundaries *b, const unsigned char *p) {
  if (p > b->runEnd) {
    const unsigned char *q = LeadRunStart(b->runEnd, p);
    if (q > b->runEnd) b->runStart = q;  // else the known run goes on up to p
    b->runEnd = p;
  } else if (p < b->runStart) {
    b->runStart = LeadRunStart(b->start, p);
    b->runEnd = p;
  }
  return ((p - b->runStart) & 1) == 0;
}

// p is known to begin a character (the vector targets' block screens).
[[maybe_unused]] void KnownBoundary(Boundaries *b, const unsigned char *p) {
  b->runStart = b->runEnd = p;
}

// FoldAscii of each byte of a word, without carries between bytes: on the
// low seven bits of each byte, adding 0x80 - 'a' sets its top bit from 'a'
// up and adding 0x80 - 'z' - 1 from past 'z'; bytes from 0x80 up are
// dropped.  The top bit shifted down by 2 is the case bit.
uint64_t FoldWord(uint64_t x) {
  constexpr uint64_t kEach = 0x0101010101010101ULL, high = 0x80 * kEach;
  static_assert((0x80 >> 2) == kCaseBit, "the shift below moves bit 7 onto the case bit");
  const uint64_t h = x & ~high;
  const uint64_t lower = (h + (0x80 - 'a') * kEach) & ~(h + (0x80 - 'z' - 1) * kEach) & ~x & high;
  return x ^ (lower >> 2);
}

// Bytes from the start on which a and b agree, 0..m; FoldAscii'd first
// with folding.  Eight at a time, then the rest one by one.
template <Folding F>
int32_t CommonPrefix(const unsigned char *a, const unsigned char *b, int32_t m) {
  int32_t i = 0;
  for (; m - i >= 8; i += 8) {
    uint64_t x, y;
    memcpy(&x, a + i, 8);
    memcpy(&y, b + i, 8);
    if (F == Folding::kAsciiFolded) {
      x = FoldWord(x);
      y = FoldWord(y);
    }
    if (x != y) break;
  }
  if (F == Folding::kAsciiFolded) {
    while (i < m && FoldAscii(a[i]) == FoldAscii(b[i])) i++;
  } else {
    while (i < m && a[i] == b[i]) i++;
  }
  return i;
}

// What handing on and testing a candidate costs besides its compared bytes,
// in the same unit: dense candidates that each fail at once are better left
// to two-way as well.
constexpr int64_t kCandidateCost = 8;

// The rule of sjis/search.h, the one place it is written: whether the
// window at c is an occurrence, and if not, whether it was turned away for
// beginning on a second byte.  *work grows by the bytes compared.
enum class Verdict { kAccept, kReject, kSecondByte };

// The kind's folding and candidate test are template arguments, so that
// each search runs the rule without the branches of the other kinds.
template <Folding F, CandidateTest T>
inline Verdict Accepts(const ShiftTable &t, const unsigned char *key, const unsigned char *c,
                       Boundaries *boundaries, int64_t *work) {
  const int32_t m = t.length;
  constexpr bool folded = F == Folding::kAsciiFolded;
  // FoldAscii of the folded key is the pattern folded, second bytes included.
  int32_t same = folded ? CommonPrefix<Folding::kAsciiFolded>(c, key, m)
                        : CommonPrefix<Folding::kExact>(c, key, m);
  *work += same + kCandidateCost;
  if (same != m) return Verdict::kReject;
  if (T == CandidateTest::kCharBoundary && !IsBoundary(boundaries, c)) return Verdict::kSecondByte;
  // Without a lead byte in the pattern there is none in the window either
  // (FoldAscii keeps lead bytes as they are): every character is one byte
  // and agrees folded, so the comparison would give 0.
  if (!folded || !t.wide) return Verdict::kAccept;
  *work += m;
  return CompareCharsFolded(c, m, t.pattern, m) == 0 ? Verdict::kAccept : Verdict::kReject;
}

// How much rule work a search may do before it turns to two-way: a fixed
// multiple of the bytes advanced, plus the pattern's length.  With the last
// candidate and screen before the switch (at most 2m + 24) and two-way's
// work (2 a text byte, 5m to split the key): 4L + 9m + 280 in all.
int64_t Allowance(int64_t advanced, int32_t m) {
  return 4 * advanced + 2 * static_cast<int64_t>(m) + 256;
}

// Accessors for the two-way matcher.  The text is read from `at`, upwards
// forward and downwards backward; the pattern likewise from its first or
// its last byte.
template <Direction D>
struct ExactText {
  const unsigned char *at;
  unsigned char operator()(int64_t j) const { return D == Direction::kForward ? at[j] : at[-j]; }
};

// The text as the folded searches compare it with the folded key: every
// byte folded except the second bytes of two-byte characters.  Only a
// letter a-z needs its boundary test, and the run of lead bytes it walks is
// the one that ends right before it, so each byte costs O(1) amortised.
template <Direction D>
struct FoldedText {
  const unsigned char *at;
  Boundaries *boundaries;
  unsigned char operator()(int64_t j) const {
    const unsigned char *p = D == Direction::kForward ? at + j : at - j;
    unsigned char b = *p;
    // After a byte that is no lead byte every position is a boundary.
    if (IsAsciiLower(b) &&
        (p == boundaries->start || !IsLeadByte(p[-1]) || IsBoundary(boundaries, p)))
      b = OtherCase(b);
    return b;
  }
};

template <Direction D>
struct KeyBytes {
  const unsigned char *key;
  int64_t m;
  unsigned char operator()(int64_t i) const {
    return D == Direction::kForward ? key[i] : key[m - 1 - i];
  }
};

// The first occurrence in the two-way view of n text bytes read from `at`
// in direction D that `accept` takes, as its index in that view, or -1.
// Kept out of the scans, which then keep their few variables in registers.
template <Direction D, class Accept>
__attribute__((noinline)) int64_t FindLinear(const ShiftTable &t, const unsigned char *start,
                                             const unsigned char *at, int64_t n, Accept &accept) {
  const KeyBytes<D> x = {SearchKey(t), t.length};
  if (t.kind.folding == Folding::kExact) {
    ExactText<D> text = {at};
    return TwoWayFind(text, n, x, t.length, accept);
  }
  Boundaries letters = RegionBoundaries(start);
  FoldedText<D> text = {at, &letters};
  return TwoWayFind(text, n, x, t.length, accept);
}

// After a candidate on a second byte, the 64 windows that follow it (below
// it, backward) are screened at once where the target has the vector
// filter: those that pass it and begin a character.  On a run of lead
// bytes, where every other window may pass, that turns away a block of
// candidates for the price of one.  A screen counts as two candidates'
// work, so that screens that keep finding candidates close by give way to
// two-way as well.
constexpr int64_t kScreenCost = 2 * kCandidateCost;

template <Folding F, CandidateTest T>
const unsigned char *Forward(const ShiftTable &t, const unsigned char *start, int32_t L) {
  const int32_t m = t.length;
  const unsigned char *key = SearchKey(t);
  if (F == Folding::kAsciiFolded && m == 1 && IsLeadByte(key[0])) return nullptr;
  Boundaries boundaries = RegionBoundaries(start);
  const size_t last = static_cast<size_t>(L - m);
  int64_t work = 0;
  size_t i = NextCandidate(t.filter, start, 0, last);
  while (i <= last) {
    const Verdict verdict = Accepts<F, T>(t, key, start + i, &boundaries, &work);
    if (verdict == Verdict::kAccept) return start + i;
    if (work > Allowance(static_cast<int64_t>(i), m)) {
      // Windows up to i are rejected: two-way from i + 1 to the region end.
      const unsigned char *from = start + i + 1;
      auto accept = [&](int64_t j) {
        return T == CandidateTest::kAnyByte || IsBoundary(&boundaries, from + j);
      };
      int64_t j = FindLinear<Direction::kForward>(t, start, from,
                                                  static_cast<int64_t>(last - i) + m - 1, accept);
      return j < 0 ? nullptr : from + j;
    }
    size_t next = i + 1;
#if QP_SEARCH_VECTOR
    if (verdict == Verdict::kSecondByte && last - i >= 64) {
      const unsigned char *block =
          start + i + 1;  // i is a second byte, so i + 1 begins a character
      work += kScreenCost;
      const uint64_t starts = CharStarts64(block, BlockStart::kCharStart);
      const uint64_t pass = PassingWindows64(t.filter, block) & starts;
      if (pass) {
        i += 1 + static_cast<size_t>(__builtin_ctzll(pass));
        KnownBoundary(&boundaries, start + i);
        continue;
      }
      // Whether i + 65 begins a character follows from the block's last
      // byte, so the next boundary test need not walk back over the block.
      const bool lastStarts = (starts >> 63) != 0;
      KnownBoundary(&boundaries, start + i + (lastStarts && IsLeadByte(start[i + 64]) ? 64 : 65));
      next = i + 65;
    }
#endif
    i = NextCandidate(t.filter, start, next, last);
  }
  return nullptr;
}

template <Folding F, CandidateTest T>
const unsigned char *Backward(const ShiftTable &t, const unsigned char *start, int32_t L) {
  const int32_t m = t.length;
  const unsigned char *key = SearchKey(t);
  Boundaries boundaries = RegionBoundaries(start);
  const int64_t first = L - m;
  int64_t work = 0;
  int64_t c = PreviousCandidate(t.filter, start, first);
  while (c >= 0) {
    const Verdict verdict = Accepts<F, T>(t, key, start + c, &boundaries, &work);
    if (verdict == Verdict::kAccept) return start + c;
    if (work > Allowance(first - c, m)) {
      if (c == 0) return nullptr;
      // Windows from c up are rejected: two-way, mirrored, over the bytes
      // below c - 1 + m, the last byte of the window at c - 1 first.
      const unsigned char *top = start + c - 1;
      auto accept = [&](int64_t j) {
        return T == CandidateTest::kAnyByte || IsBoundary(&boundaries, top - j);
      };
      int64_t j = FindLinear<Direction::kBackward>(t, start, top + m - 1, c - 1 + m, accept);
      return j < 0 ? nullptr : top - j;
    }
    int64_t next = c - 1;
#if QP_SEARCH_VECTOR
    if (verdict == Verdict::kSecondByte && c >= 64) {
      // The 64 windows below c; falling, so the boundary test of the
      // block's first byte walks over bytes no later test walks again.
      const unsigned char *block = start + c - 64;
      work += kScreenCost;
      const BlockStart first =
          IsBoundary(&boundaries, block) ? BlockStart::kCharStart : BlockStart::kSecondByte;
      const uint64_t pass = PassingWindows64(t.filter, block) & CharStarts64(block, first);
      if (pass) {
        c = c - 64 + (63 - __builtin_clzll(pass));
        KnownBoundary(&boundaries, start + c);
        continue;
      }
      next = c - 65;
    }
#endif
    c = PreviousCandidate(t.filter, start, next);
  }
  return nullptr;
}

}  // namespace

const unsigned char *ScanCandidates(const ShiftTable &table, const unsigned char *start,
                                    int32_t L) {
  constexpr Folding kExact = Folding::kExact, kFolded = Folding::kAsciiFolded;
  constexpr CandidateTest kAny = CandidateTest::kAnyByte, kBoundary = CandidateTest::kCharBoundary;
  const bool folded = table.kind.folding == kFolded, any = table.kind.test == kAny;
  if (table.kind.direction == Direction::kForward) {
    if (folded) return Forward<kFolded, kBoundary>(table, start, L);
    return any ? Forward<kExact, kAny>(table, start, L)
               : Forward<kExact, kBoundary>(table, start, L);
  }
  if (folded) return Backward<kFolded, kBoundary>(table, start, L);
  return any ? Backward<kExact, kAny>(table, start, L)
             : Backward<kExact, kBoundary>(table, start, L);
}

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
// (*left >= kLongWalk), with the chosen unit.  When k reaches every
// occurrence the region can hold, they are counted in one go; otherwise
// chunk by chunk, kPassChunk bytes each, until the chunk that holds the
// k-th, which the unit's block walk passes while it is in the cache.  Each
// chunk starts on a character: the region start, then the byte after the
// last character of the chunk before.  Moves *p and *left on as
// PassKeyBlocks does; *after is found in the last chunk that held any
// occurrence, once, back from its end.
constexpr int32_t kPassChunk = 256 << 10;

static int64_t PassKeyChunks(unsigned char key, const unsigned char **p, int32_t *left, int64_t k,
                             const unsigned char **after) {
  const WalkUnit &unit = LongWalkUnit();
  int64_t passed = 0;
  const unsigned char *held = nullptr;  // the last chunk counted that held occurrences
  int32_t heldBytes = 0;
  while (*left >= kLongWalk) {
    const int32_t take = *left < kPassChunk || k - passed > *left ? *left : kPassChunk;
    uint32_t second;
    const int64_t found = unit.countKeyStarts(key, *p, static_cast<uint32_t>(take), &second);
    if (found >= k - passed) break;
    if (found > 0) {
      held = *p;
      heldBytes = take;
    }
    passed += found;
    // Past a lone lead byte at the end, the region is done.
    const int32_t step = take + static_cast<int32_t>(second);
    *p += step < *left ? step : *left;
    *left -= step < *left ? step : *left;
  }
  if (held) *after = AfterLastKeyStart(key, held, heldBytes);
  if (*left < kLongWalk) return passed;
  // The k-th occurrence lies in the next chunk.
  const unsigned char *from = *p;
  int32_t chunkLeft = *left < kPassChunk ? *left : kPassChunk;
  passed += unit.passKeyBlocks(key, from, p, &chunkLeft, k - passed, after);
  *left -= static_cast<int32_t>(*p - from);
  return passed;
}
#endif

int64_t PassOccurrences(const ShiftTable &table, const unsigned char *start, int32_t L, int64_t k,
                        const unsigned char **after) {
  const unsigned char *p = start;
  int32_t left = L > 0 ? L : 0;
  int64_t passed = 0;
  *after = start;
#if QP_SEARCH_VECTOR
  // The key's bytes that begin a character, by blocks (sjis/char_walks.h);
  // a character start stands for the region start in the boundary tests.
  const unsigned char key = static_cast<unsigned char>(table.filter.byteKey);
  if (table.filter.byteKey >= 0 && table.kind.direction == Direction::kForward &&
      table.kind.test == CandidateTest::kCharBoundary && !IsLeadByte(key) && k > 0) {
    if (left >= kLongWalk) passed = PassKeyChunks(key, &p, &left, k, after);
    if (passed < k) passed += PassKeyBlocks(key, p, &p, &left, k - passed, after);
  }
#endif
  for (; passed < k; passed++) {
    const unsigned char *found = Search(table, p, left);
    if (!found) break;
    *after = found + table.length;
    left -= static_cast<int32_t>(*after - p);
    p = *after;
  }
  return passed;
}

const unsigned char *SearchCountingChunks(const ShiftTable &table, const unsigned char *start,
                                          int32_t L, int32_t *chars) {
  const int32_t m = table.length;
  // At least m, so that the chunks' searches read each byte at most twice.
  const int32_t chunk = m > kCountChunk ? m : kCountChunk;
  const WalkUnit &unit = LongWalkUnit();
  // p: a character start, where the next chunk's windows begin; left: the
  // region's bytes from p; count: the characters that begin before p.
  const unsigned char *p = start;
  int32_t left = L;
  int64_t count = 0;
  while (left - (m - 1) > chunk) {
    // The windows that begin in the chunk, then the chunk's characters,
    // while its bytes are still in the cache.  A window that begins on
    // the second byte after the chunk is no occurrence: skipped.
    if (const unsigned char *found = Search(table, p, chunk + m - 1)) {
      *chars = static_cast<int32_t>(count + CountChars(p, static_cast<int32_t>(found - p)));
      return found;
    }
    uint32_t second;
    count += unit.countChars(p, static_cast<uint32_t>(chunk), &second);
    p += chunk + static_cast<int32_t>(second);
    left -= chunk + static_cast<int32_t>(second);
  }
  const unsigned char *found = Search(table, p, left);
  *chars = found ? static_cast<int32_t>(count + CountChars(p, static_cast<int32_t>(found - p))) : 0;
  return found;
}

const unsigned char *SearchBackCountingChunks(const ShiftTable &table, const unsigned char *start,
                                              int32_t L, int32_t limit, int32_t *chars) {
  const int32_t m = table.length;
  const int32_t chunk = m > kCountChunk ? m : kCountChunk;
  const WalkUnit &unit = LongWalkUnit();
  // hi: a character start, where the characters still to count end; top:
  // the end of the next chunk's search, whose windows begin below hi (at
  // or below it in the first); count: the characters from hi to limit.
  int32_t hi = limit, top = L;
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
