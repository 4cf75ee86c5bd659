// The searches' acceptance rule (sjis/search.h states what it accepts),
// the one place it is written, with the cache of character boundaries it
// tests windows against.  Private to the scans (sjis/scan.cpp), the one
// file that includes it: everything here is in an unnamed namespace, as if
// written there, internal to the scans, each of which runs the rule of its
// kind without the branches of the others.
#ifndef SJIS_ACCEPTANCE_H
#define SJIS_ACCEPTANCE_H

#include <stdint.h>
#include <string.h>

#include "sjis/char_model.h"
#include "sjis/compare.h"
#include "sjis/search_kind.h"
#include "sjis/shift_table.h"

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

}  // namespace

#endif
