// The cases of vector_cases.inc compiled for the AVX2 unit, as
// sjis/units/avx2.cpp compiles the engine: for AVX2, BMI1, BMI2 and POPCNT,
// every engine header inside namespace avx2 after the system headers they
// use.  Called by vector_test.cpp only where the processor runs the unit;
// built on x86-64 alone (tests/sjis/CMakeLists.txt).
#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>
#include <utility>

#include "sjis/units/table.h"

#if QP_UNIT_CHOICE
namespace avx2 {
#include "sjis/chars/blocks.h"
#include "sjis/chars/model.h"
#include "sjis/simd/bits.h"
#include "sjis/simd/block64.h"
#include "sjis/simd/pieces.h"
#include "sjis/simd/vector.h"

#include "tests/sjis/simd/vector_cases.inc"

static_assert(simd::kWide == 32, "the AVX2 unit's widest vector");
}  // namespace avx2
#endif
