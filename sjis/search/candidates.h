// The searches' candidate generator: the windows that might hold an
// occurrence, handed on in order (rising forward, falling backward).  It
// never passes over a window that could match, so a search that runs its
// acceptance rule on every window handed on finds what a test of every
// offset finds.  Only this part of the searches differs by target:
//
// - a one-byte key that needs no folding: memchr / memrchr, everywhere;
// - with a vector unit (QP_SEARCH_VECTOR, sjis/search/window_filter.h): the
//   16-window filter on two bytes of each window;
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
#include "sjis/search/kind.h"
#include "sjis/search/window_filter.h"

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
  if (f->oneByteKey < 0) f->window = MakeWindowFilter(key, m, folding);
  (void)direction;  // the filter tests the same two bytes in both directions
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

// Gives the lowest candidate window start from i up to last (= n - m), or a
// value above last.
// (This step and the next are always inlined: the scans call them in
// their inner loops, and the one-byte searches through DecideByByteKey.)
QP_ALWAYS_INLINE size_t NextCandidate(const CandidateFilter &f, const unsigned char *t, size_t i,
                                      size_t last) {
  if (f.oneByteKey >= 0) {
    const void *at = memchr(t + i, f.oneByteKey, last + 1 - i);  // i <= last + 1
    return at ? static_cast<size_t>(static_cast<const unsigned char *>(at) - t) : last + 1;
  }
#if QP_SEARCH_VECTOR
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
  if (f.oneByteKey >= 0) return PreviousByte(t, i, static_cast<unsigned char>(f.oneByteKey));
#if QP_SEARCH_VECTOR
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
  uint64_t mask = 0;
  QP_UNROLL_4
  for (int k = 0; k < 4; k++)
    mask |= static_cast<uint64_t>(PassingWindows(f.window, t + 16 * k)) << (16 * k);
  return mask;
}
#endif

#endif
