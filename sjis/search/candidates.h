// The searches' candidate generator: the windows that might hold an
// occurrence, handed on in order (rising forward, falling backward).  It
// never passes over a window that could match, so a search that runs its
// acceptance rule on every window handed on finds what a test of every
// offset finds.  Only this part of the searches differs by target:
//
// - a one-byte key that needs no folding: memchr / memrchr, everywhere;
// - with a vector unit (QP_SEARCH_VECTOR): the window filter on up to four
//   bytes of each window (sjis/units/window_filter.h, set up here): a long
//   stretch by the chosen unit (sjis/units/choice.h) on three, and on a
//   fourth in the blocks where a window passed those; a short one by the
//   baseline's inline code (sjis/units/passing_windows.h) on the first two;
// - otherwise (QP_SEARCH_PLAIN, targets without one): Boyer-Moore-Horspool
//   over the key, the byte under the window's last byte (first, backward)
//   picking the skip from the 256 shifts.
//
// The key is the pattern for the exact searches, the folded key (see
// sjis/search/shift_table.h) for the folded ones; with folding a text byte is
// compared after FoldAscii (and the filter takes both cases of a letter).
#ifndef SJIS_SEARCH_CANDIDATES_H
#define SJIS_SEARCH_CANDIDATES_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "sjis/always_inline.h"
#include "sjis/chars/blocks.h"
#include "sjis/chars/model.h"
#include "sjis/debug_assert.h"
#include "sjis/search/kind.h"
#include "sjis/simd/block64.h"
#include "sjis/simd/vector.h"
#include "sjis/units/choice.h"
#include "sjis/units/passing_windows.h"
#include "sjis/units/window_filter.h"

#if QP_SEARCH_VECTOR
// How common a byte value is in the texts the methods search, from 0
// (seldom there) to 3: the filter's third byte is the pattern's least
// common one.  Most characters of Japanese text in Shift_JIS begin with
// 0x81 (punctuation), 0x82 (hiragana) or 0x83 (katakana), and words are
// divided by spaces; then come the ASCII letters, in both cases when
// folded, and the line ends and tab; the other control bytes, DEL and the
// values that begin no character (0x80, 0xA0, 0xFD-0xFF) are seldom seen.
// A guess only, which any text may prove wrong: whatever it picks, the
// same windows are found.
inline int Commonness(unsigned char b, Folding folding) {
  if (b == ' ' || (b >= kLeadLow && b <= kLeadLow + 2)) return 3;
  if (IsAsciiLower(b) || (folding == Folding::kAsciiFolded && IsAsciiUpper(b))) return 2;
  if (b == '\n' || b == '\r' || b == '\t') return 2;
  if (b < ' ' || b == 0x7F || b == 0x80 || b == 0xA0 || b > kLeadHighLast) return 0;
  return 1;
}

// Tests byte `at` of a window for b: an uppercase letter of a folded key
// stands for both cases (a lowercase one is a second byte, compared as it
// is).
inline void TestByte(WindowFilter *f, int k, uint32_t at, unsigned char b, Folding folding) {
  const bool both = folding == Folding::kAsciiFolded && IsAsciiUpper(b);
  f->at[k] = at;
  f->caseBits[k] = both ? kCaseBit : 0;
  f->value[k] = both ? OtherCase(b) : b;
  f->folded = f->folded || both;
}

// The third and fourth tested bytes of a pattern of m >= 3 bytes whose
// second is at d, among the first 64: the third the least common of the
// others, nearest the middle among equally uncommon ones, as bytes far
// apart are less often found together by chance; the fourth, for m >= 4,
// the least common of the rest, farthest from the three tested among
// equally uncommon ones, for the same reason (a byte beside a tested one is
// the one most often found with it: the second letter of a word, the byte
// after a space).  Out of line, as most calls on a short record have a
// shorter pattern and pay nothing for it.
__attribute__((noinline)) inline void PickOtherBytes(WindowFilter *f, const unsigned char *source,
                                                     int32_t m, uint32_t d, Folding folding) {
  QP_DASSERT(m >= 3 && d >= 1 && d < static_cast<uint32_t>(m));
  const uint32_t middle = static_cast<uint32_t>(m) / 2, end = m < 65 ? m : 65;
  auto distance = [](uint32_t x, uint32_t y) { return x < y ? y - x : x - y; };
  uint32_t third = d == 1 ? 2 : 1;
  for (uint32_t x = third + 1; x < end; x++) {
    if (x == d) continue;
    const int c = Commonness(source[x], folding), thirdC = Commonness(source[third], folding);
    if (c < thirdC || (c == thirdC && distance(x, middle) < distance(third, middle))) third = x;
  }
  TestByte(f, 2, third, source[third], folding);
  uint32_t fourth = 0, gap = 0;  // 0: none yet (byte 0 is tested already)
  int fourthC = 0;
  for (uint32_t x = 1; x < end; x++) {
    if (x == d || x == third) continue;
    const int c = Commonness(source[x], folding);
    uint32_t g = x < distance(x, d) ? x : distance(x, d);  // to the nearest tested byte
    if (distance(x, third) < g) g = distance(x, third);
    if (fourth == 0 || c < fourthC || (c == fourthC && g > gap)) {
      fourth = x;
      fourthC = c;
      gap = g;
    }
  }
  f->fourth = fourth != 0;
  if (f->fourth) {
    TestByte(f, 3, fourth, source[fourth], folding);
  } else {
    f->at[3] = 0;  // unused
    f->value[3] = f->caseBits[3] = 0;
  }
}

// Sets up *f for `source`, the pattern (m >= 1 bytes) or its folded key
// when folding.  In place: a record built on the stack by bytes and then
// copied whole costs a short call a stall on the copy.
inline void MakeWindowFilter(WindowFilter *f, const unsigned char *source, int32_t m,
                             Folding folding) {
  QP_DASSERT(m >= 1);
  f->folded = false;
  uint32_t d = static_cast<uint32_t>(m) - 1;
  while (d > 0 && source[d] == source[0]) d--;
  if (d == 0) d = static_cast<uint32_t>(m) - 1;
  TestByte(f, 0, 0, source[0], folding);
  TestByte(f, 1, d, source[d], folding);
  f->third = m >= 3;
  if (f->third) {
    PickOtherBytes(f, source, m, d, folding);
  } else {
    f->fourth = false;
    f->at[2] = f->at[3] = 0;  // unused
    f->value[2] = f->caseBits[2] = f->value[3] = f->caseBits[3] = 0;
  }
}

#endif

struct CandidateFilter {
  int32_t m;
  // 0-255: a key of one byte that needs no folding, found with memchr /
  // memrchr; -1 for any other key.
  int32_t oneByteKey;
#if QP_SEARCH_VECTOR
  WindowFilter window;  // set only for a oneByteKey of -1
#else
  bool fold;
  // The key's byte that meets the window's far end: its last forward, its
  // first backward; folded with fold.
  unsigned char endByte;
  int32_t shifts[256];  // FillShifts of the key
#endif
};

// The Horspool distances, for the plain generator: forward, shifts[b] is
// m - 1 - j for the largest j in 0..m-2 with source[j] == b; backward, i for
// the smallest i in 1..m-1; m when there is no such index.  With folding
// each source byte counts as FoldAscii of it (so a-z keep m).  Every entry
// lies in 1..m.  Out of line: 256 stores and more, once per table, would
// only make every method's set-up longer.
__attribute__((noinline)) inline void FillShifts(int32_t shifts[256], const unsigned char *source,
                                                 int32_t m, Folding folding, Direction direction) {
  QP_DASSERT(m >= 1);
  const bool fold = folding == Folding::kAsciiFolded;
  for (int b = 0; b < 256; b++) shifts[b] = m;
  auto at = [&](int32_t i) { return fold ? FoldAscii(source[i]) : source[i]; };
  if (direction == Direction::kBackward) {
    for (int32_t i = m - 1; i >= 1; i--) shifts[at(i)] = i;
  } else {
    for (int32_t j = 0; j <= m - 2; j++) shifts[at(j)] = m - 1 - j;
  }
}

// Sets up the generator for a key of m >= 1 bytes.  Inline: a method call
// on a short record builds one, and a one-byte key then needs nothing more.
inline void MakeCandidateFilter(CandidateFilter *f, const unsigned char *key, int32_t m,
                                Folding folding, Direction direction) {
  QP_DASSERT(m >= 1);
  const bool fold = folding == Folding::kAsciiFolded;
  f->m = m;
  // A one-byte key that is no letter is the same byte folded or not (a
  // folded key is never a lowercase letter).
  // IsAsciiUpper, written out: through the call the methods' set-up
  // compiles to slower code on a short record.
  const bool letter = key[0] >= 'A' && key[0] <= 'Z';
  f->oneByteKey = m == 1 && !(fold && letter) ? key[0] : -1;
#if QP_SEARCH_VECTOR
  // A one-byte key's candidates are its bytes: no window filter.
  if (f->oneByteKey < 0) MakeWindowFilter(&f->window, key, m, folding);
  (void)direction;  // the filter tests the same bytes in both directions
#else
  f->fold = fold;
  const unsigned char endByte = key[direction == Direction::kForward ? m - 1 : 0];
  f->endByte = fold ? FoldAscii(endByte) : endByte;
  FillShifts(f->shifts, key, m, folding, direction);
#endif
}

// Gives the highest offset from i down that holds `key`, or -1.  memrchr is
// the GNU C library's; elsewhere (the Windows C runtime) a plain loop.
inline int64_t PreviousByte(const unsigned char *t, int64_t i, unsigned char key) {
#if defined(__GLIBC__)
  const void *at = memrchr(t, key, static_cast<size_t>(i + 1));
  return at ? static_cast<const unsigned char *>(at) - t : -1;
#else
  while (i >= 0 && t[i] != key) i--;
  return i;
#endif
}

#if QP_SEARCH_VECTOR
// The window filter over a long stretch, by the chosen unit.  Out of line,
// so that the scans' inner loops, which mostly take short stretches, keep
// their registers.
__attribute__((noinline)) inline size_t NextWindowLong(const WindowFilter &f,
                                                       const unsigned char *t, size_t i,
                                                       size_t last) {
  QP_DASSERT(LongWalkUnit().nextPassingWindow != nullptr);
  return LongWalkUnit().nextPassingWindow(f, t, i, last);
}
__attribute__((noinline)) inline int64_t PreviousWindowLong(const WindowFilter &f,
                                                            const unsigned char *t, int64_t i) {
  QP_DASSERT(LongWalkUnit().previousPassingWindow != nullptr);
  return LongWalkUnit().previousPassingWindow(f, t, i);
}
#endif

// Gives the lowest candidate window start from i up to last (= n - m), or a
// value above last.
// (This step and the next are always inlined: the scans call them in
// their inner loops, and the one-byte searches through DecideByByteKey.)
QP_ALWAYS_INLINE size_t NextCandidate(const CandidateFilter &f, const unsigned char *t, size_t i,
                                      size_t last) {
  QP_DASSERT(i <= last + 1 && last < (size_t{1} << 31));
  if (f.oneByteKey >= 0) {
    const void *at = memchr(t + i, f.oneByteKey, last + 1 - i);  // i <= last + 1
    return at ? static_cast<size_t>(static_cast<const unsigned char *>(at) - t) : last + 1;
  }
#if QP_SEARCH_VECTOR
  if (i + static_cast<size_t>(kLongWalk) <= last)  // i <= last + 1 < 2^31: no wrap
    return NextWindowLong(f.window, t, i, last);
  return NextPassingWindow(t, i, last, f.window);
#else
  // i <= last < 2^31 and a skip is at most m, so i stays below 2^32.
  const size_t back = static_cast<size_t>(f.m) - 1;
  while (i <= last) {
    unsigned char k = t[i + back];
    if (f.fold) k = FoldAscii(k);
    if (k == f.endByte) return i;
    i += static_cast<size_t>(f.shifts[k]);
  }
  return i;
#endif
}

// Gives the highest candidate window start from i down to 0, or -1.
QP_ALWAYS_INLINE int64_t PreviousCandidate(const CandidateFilter &f, const unsigned char *t,
                                           int64_t i) {
  QP_DASSERT(i >= -1);
  if (f.oneByteKey >= 0) return PreviousByte(t, i, static_cast<unsigned char>(f.oneByteKey));
#if QP_SEARCH_VECTOR
  if (i >= kLongWalk) return PreviousWindowLong(f.window, t, i);
  return PreviousPassingWindow(t, i, f.window);
#else
  while (i >= 0) {
    unsigned char k = t[i];
    if (f.fold) k = FoldAscii(k);
    if (k == f.endByte) return i;
    i -= f.shifts[k];
  }
  return -1;
#endif
}

#if QP_SEARCH_VECTOR
// Gives the mask of the 64 windows from t (all of them in the region) that
// pass the filter, bit j for the window at t + j; for a one-byte key, the
// mask of the key's bytes.
inline uint64_t PassingWindows64(const CandidateFilter &f, const unsigned char *t) {
  if (f.oneByteKey >= 0) return KeyMask64(t, static_cast<unsigned char>(f.oneByteKey));
  return Mask(PassesFirstTwo<simd::Block64>(f.window, t));
}
#endif

#endif
