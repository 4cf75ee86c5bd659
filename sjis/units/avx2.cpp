// The AVX2 unit of x86-64: the code of sjis/units/members.h compiled for
// AVX2, BMI1, BMI2 and POPCNT (this file alone is, sjis/CMakeLists.txt),
// reached only through the choice of sjis/units/choice.h.
//
// Every engine header is included inside namespace avx2, after the system
// headers they use: each inline function compiled here is avx2::, so the
// linker can never keep this file's copy of one for a caller of the
// baseline's, and nothing of it runs on a processor that lacks the unit.
// What that asks of the code compiled here: sjis/units/members.h.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <utility>

#include "sjis/units/table.h"

#if QP_UNIT_CHOICE
#if !defined(__AVX2__) || !defined(__BMI__) || !defined(__BMI2__) || !defined(__POPCNT__)
#error "the AVX2 unit is compiled for AVX2, BMI1, BMI2 and POPCNT"
#endif
#include <immintrin.h>

// An engine header included before this point would be skipped inside the
// namespace, its inline functions compiled for AVX2 under baseline names.
#if defined(SJIS_UNITS_MEMBERS_H) || defined(SJIS_UNITS_WALKS_H) ||                           \
    defined(SJIS_UNITS_PASSING_WINDOWS_H) || defined(SJIS_UNITS_FIRST_DIFFERENCE_H) ||        \
    defined(SJIS_CHARS_MODEL_H) || defined(SJIS_CHARS_BLOCKS_H) ||                            \
    defined(SJIS_CHARS_BOUNDARIES_H) || defined(SJIS_SIMD_VECTOR_H) ||                        \
    defined(SJIS_SIMD_SSE2_H) || defined(SJIS_SIMD_AVX2_H) || defined(SJIS_SIMD_BLOCK64_H) || \
    defined(SJIS_SIMD_PIECES_H) || defined(SJIS_SIMD_BITS_H)
#error "the engine headers of the AVX2 unit belong inside namespace avx2"
#endif

namespace avx2 {
#include "sjis/units/members.h"
}  // namespace avx2

const VectorUnit kAvx2Unit = avx2::UnitTable(avx2::simd::kTargetName);
#endif
