// The NEON unit of 32-bit ARM: the code of sjis/units/members.h compiled
// for Advanced SIMD (-mfpu=neon: this file alone is, sjis/CMakeLists.txt),
// reached only through the choice of sjis/units/choice.h, as Debian's armhf
// baseline (ARMv7-A, VFPv3-D16) promises no NEON.
//
// Every engine header is included inside namespace neon, after the system
// headers they use: each inline function compiled here is neon::, so the
// linker can never keep this file's copy of one for a caller of the
// baseline's, and nothing of it runs on a processor that lacks the unit.
// What that asks of the code compiled here: sjis/units/members.h.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <utility>

#include "sjis/units/table.h"

#if QP_NEON_CHOICE
#if !defined(__ARM_NEON)
#error "the NEON unit is compiled for Advanced SIMD (-mfpu=neon)"
#endif
#include <arm_neon.h>

// An engine header included before this point would be skipped inside the
// namespace, its inline functions compiled for NEON under baseline names.
#if defined(SJIS_UNITS_MEMBERS_H) || defined(SJIS_UNITS_WALKS_H) ||                             \
    defined(SJIS_UNITS_PASSING_WINDOWS_H) || defined(SJIS_UNITS_FIRST_DIFFERENCE_H) ||          \
    defined(SJIS_CHARS_MODEL_H) || defined(SJIS_CHARS_BLOCKS_H) ||                              \
    defined(SJIS_CHARS_BOUNDARIES_H) || defined(SJIS_SIMD_VECTOR_H) ||                          \
    defined(SJIS_SIMD_NEON_H) || defined(SJIS_SIMD_BLOCK64_H) || defined(SJIS_SIMD_PIECES_H) || \
    defined(SJIS_SIMD_BITS_H)
#error "the engine headers of the NEON unit belong inside namespace neon"
#endif

namespace neon {
#include "sjis/units/members.h"
}  // namespace neon

const VectorUnit kNeonUnit = neon::UnitTable(neon::simd::kTargetName);
#endif
