// The hot loops of one vector unit over long regions, as a table of their
// entries: the character walks (sjis/units/walks.h has their contracts),
// the searches' window filter (sjis/units/passing_windows.h) and the
// comparators' block skip (sjis/units/first_difference.h).  The engine
// takes a region of kLongWalk bytes or more with the table of the widest
// unit the processor runs (sjis/units/choice.h) and a shorter one with its
// own baseline code, so a short call never asks which unit runs.
//
// Plain declarations only: the AVX2 unit's file includes this header, and
// no function that file compiles may be one the baseline code also calls.
#ifndef SJIS_UNITS_TABLE_H
#define SJIS_UNITS_TABLE_H

#include <stddef.h>
#include <stdint.h>

#include "sjis/units/window_filter.h"

// On x86-64 the unit is chosen when the engine first takes a long region:
// AVX2 (with BMI1, BMI2 and POPCNT) where the processor has it and the
// system saves its registers, else the SSE2 baseline.  Elsewhere the
// baseline is the only unit (NEON on aarch64, the plain code on the rest)
// but on 32-bit ARM, below.
#if defined(__x86_64__) && !defined(QP_SEARCH_PLAIN)
#define QP_UNIT_CHOICE 1
#endif
// On 32-bit ARM (ARMv7, whose baseline promises no NEON) the same kind of
// choice: the NEON unit where the processor has Advanced SIMD, else the
// plain baseline.
#if defined(__arm__) && !defined(__aarch64__) && !defined(QP_SEARCH_PLAIN) && \
    !defined(__ARM_BIG_ENDIAN)
#define QP_NEON_CHOICE 1
#endif

// A walk over the occurrences of a pattern in a region: where it goes on,
// the region's bytes from there, and the end of the last occurrence it
// passed.  Here, as the units' walks take it and the unit file of AVX2
// compiles its walks inside a namespace of its own.
struct OccurrenceWalk {
  const unsigned char *at;     // a character start
  int32_t n;                   // the region's bytes from at, 0 or more
  const unsigned char *after;  // just past the last occurrence passed; unchanged while none
};

struct VectorUnit {
  const char *name;  // "avx2", "sse2", "neon" or "plain"
  int32_t (*countChars)(const unsigned char *s, uint32_t n, uint32_t *second);
  int64_t (*skipChars)(const unsigned char *s, uint32_t n, int32_t k);
  int64_t (*passKeyBlocks)(unsigned char key, OccurrenceWalk *walk, int64_t k);
  int64_t (*countKeyStarts)(unsigned char key, const unsigned char *s, uint32_t n,
                            uint32_t *second);
  // The window filter over a long stretch, for last - i >= kLongWalk (i >=
  // kLongWalk backward); null on the plain targets, which have none.
  size_t (*nextPassingWindow)(const WindowFilter &f, const unsigned char *t, size_t i, size_t last);
  int64_t (*previousPassingWindow)(const WindowFilter &f, const unsigned char *t, int64_t i);
  // The first offset from i up to n at which a and b differ, or n, for
  // n - i >= kLongWalk; null on the plain targets, whose comparators
  // compare by words inline.
  uint32_t (*firstDifference)(const unsigned char *a, const unsigned char *b, uint32_t i,
                              uint32_t n);
};

// The baseline code's own unit (sjis/units/baseline.cpp).
extern const VectorUnit kBaselineUnit;
#if QP_UNIT_CHOICE
// The AVX2 unit (sjis/units/avx2.cpp); reached only through the choice.
extern const VectorUnit kAvx2Unit;
#endif
#if QP_NEON_CHOICE
// The NEON unit of 32-bit ARM (sjis/units/neon.cpp); reached only through
// the choice.
extern const VectorUnit kNeonUnit;
#endif

#endif
