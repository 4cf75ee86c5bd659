// Everything a vector unit compiles, and its table (sjis/units/table.h):
// the long walks (sjis/units/walks.h), the window filter's long stretches
// (sjis/units/passing_windows.h) and the comparators' block skip
// (sjis/units/first_difference.h).
//
// The rule for the code the units compile (these headers and the engine
// headers they include): each unit compiles it into names of its own, the
// baseline at the top level (sjis/units/baseline.cpp, and the engine files
// that call the same code inline), the AVX2 unit inside namespace avx2
// (sjis/units/avx2.cpp, which includes this header there and no engine
// header before it), so that no function compiled for AVX2 can stand in
// for a baseline one.  So all of it is inline, in headers.  A function to
// be kept out of line is marked `__attribute__((noinline)) inline`
// (LeadRunStartOutOfLine), never declared in a header and
// defined in a .cpp: inside namespace avx2 that declaration would name
// avx2::X, which no file defines.  A record the table's entries take is
// declared in a header of no functions (sjis/units/table.h,
// sjis/units/window_filter.h), outside the namespace.
// tests/checks/check_vector_units.cmake holds the plug-in files to the rule:
// no instruction beyond SSE2 outside avx2::, and no direct call into it.
#ifndef SJIS_UNITS_MEMBERS_H
#define SJIS_UNITS_MEMBERS_H

#include "sjis/simd/vector.h"
#include "sjis/units/first_difference.h"
#include "sjis/units/passing_windows.h"
#include "sjis/units/walks.h"

// The table of the unit this header is compiled into, named `name`.
constexpr VectorUnit UnitTable(const char *name) {
#if QP_SEARCH_VECTOR
  return {name,           CountCharsBlocks,      SkipCharsBlocks,           PassKeyBlocks,
          CountKeyStarts, NextPassingWindowLong, PreviousPassingWindowLong, FirstDifferenceLong};
#else
  // The plain field walk searches for every occurrence, the plain
  // searches have no window filter, and the plain comparators compare by
  // words inline, having no wider skip.
  return {name, CountCharsBlocks, SkipCharsBlocks, nullptr, nullptr, nullptr, nullptr, nullptr};
#endif
}

#endif
