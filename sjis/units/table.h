// The walks over long regions of one vector unit, as a table of their
// entries (sjis/units/walks.h has their contracts).  The engine walks a long
// region with the table of the widest unit the processor runs
// (sjis/units/choice.h) and a short one with its own baseline code.
//
// Plain declarations only: the AVX2 unit's file includes this header, and
// no function that file compiles may be one the baseline code also calls.
#ifndef SJIS_UNITS_TABLE_H
#define SJIS_UNITS_TABLE_H

#include <stdint.h>

// On x86-64 the unit is chosen when the engine first walks a long region:
// AVX2 (with BMI1, BMI2 and POPCNT) where the processor has it and the
// system saves its registers, else the SSE2 baseline.  Elsewhere the
// baseline is the only unit: NEON on aarch64, the plain code on the rest.
#if defined(__x86_64__) && !defined(QP_SEARCH_PLAIN)
#define QP_UNIT_CHOICE 1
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

struct WalkUnit {
  const char *name;  // "avx2", "sse2", "neon" or "plain"
  int32_t (*countChars)(const unsigned char *s, uint32_t n, uint32_t *second);
  int64_t (*skipChars)(const unsigned char *s, uint32_t n, int32_t k);
  int64_t (*passKeyBlocks)(unsigned char key, OccurrenceWalk *walk, int64_t k);
  int64_t (*countKeyStarts)(unsigned char key, const unsigned char *s, uint32_t n,
                            uint32_t *second);
};

// The baseline code's own walks (sjis/units/baseline.cpp).
extern const WalkUnit kBaselineUnit;
#if QP_UNIT_CHOICE
// The AVX2 unit (sjis/units/avx2.cpp); reached only through the choice.
extern const WalkUnit kAvx2Unit;
#endif

#endif
