// The cases of vector_cases.inc compiled for the NEON unit of 32-bit ARM,
// as sjis/units/neon.cpp compiles the engine: for Advanced SIMD, every
// engine header inside namespace neon after the system headers they use.
// Called by vector_test.cpp only where the processor runs the unit; built
// on 32-bit ARM alone (tests/sjis/CMakeLists.txt).
#include <arm_neon.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>
#include <utility>

#include "sjis/units/table.h"

#if QP_NEON_CHOICE
namespace neon {
#include "sjis/chars/blocks.h"
#include "sjis/chars/model.h"
#include "sjis/simd/bits.h"
#include "sjis/simd/block64.h"
#include "sjis/simd/pieces.h"
#include "sjis/simd/vector.h"

#include "tests/sjis/simd/vector_cases.inc"

static_assert(simd::kWide == 16, "the NEON unit's widest vector");
}  // namespace neon
#endif
