// The baseline unit: the code of sjis/units/members.h compiled for what the
// whole engine is compiled for (SSE2 on x86-64, NEON on aarch64, the plain
// code elsewhere), the unit every processor of the target runs.  Its name
// is what it runs (sjis/simd/vector.h): a build for AVX2 throughout
// (-mavx2) has an AVX2 baseline, named so.
#include "sjis/units/table.h"

#include "sjis/simd/vector.h"
#include "sjis/units/members.h"

const VectorUnit kBaselineUnit = UnitTable(simd::kTargetName);
