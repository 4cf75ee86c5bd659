// The AVX2 unit of x86-64: the code of sjis/units/members.h compiled for
// AVX2, BMI1, BMI2 and POPCNT (this file alone is, sjis/CMakeLists.txt),
// reached only through the choice of sjis/units/choice.h.
//
// Every engine header is included inside namespace avx2, after the system
// headers they use: each inline function compiled here is avx2::, so the
// linker can never keep this file's copy of one for a caller of the
// baseline's, and nothing of it runs on a processor that lacks the unit.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "sjis/units/table.h"

#if QP_UNIT_CHOICE
#if !defined(__AVX2__) || !defined(__BMI__) || !defined(__BMI2__) || !defined(__POPCNT__)
#error "the AVX2 unit is compiled for AVX2, BMI1, BMI2 and POPCNT"
#endif
#include <immintrin.h>

namespace avx2 {
#include "sjis/units/members.h"

// LeadRunStart's long runs, for the walks here.
const unsigned char *LongLeadRunStart(const unsigned char *s, const unsigned char *p) {
  return LeadRunStartByBlocks(s, p);
}
}  // namespace avx2

const WalkUnit kAvx2Unit = avx2::UnitTable("avx2");
#endif
