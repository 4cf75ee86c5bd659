// Everything a vector unit compiles, and its table (sjis/units/table.h):
// the long walks (sjis/units/walks.h), the window filter's long stretches
// (sjis/units/passing_windows.h) and the comparators' block skip
// (sjis/units/first_difference.h).  Each unit's file includes this
// header once, the baseline at the top level (sjis/units/baseline.cpp),
// the AVX2 unit inside namespace avx2 (sjis/units/avx2.cpp), so that every
// function the table reaches is compiled by each unit under names of its
// own (sjis/units/walks.h states what that asks of the code).
#ifndef SJIS_UNITS_MEMBERS_H
#define SJIS_UNITS_MEMBERS_H

#include "sjis/units/first_difference.h"
#include "sjis/units/passing_windows.h"
#include "sjis/units/vector.h"
#include "sjis/units/walks.h"

// The table of the unit this header is compiled into, named `name`.
constexpr WalkUnit UnitTable(const char *name) {
#if QP_SEARCH_VECTOR
  return {name,           CountCharsBlocks,      SkipCharsBlocks,           PassKeyBlocks,
          CountKeyStarts, NextPassingWindowLong, PreviousPassingWindowLong, FirstDifferenceLong};
#else
  // The plain field walk searches for every occurrence, and the plain
  // searches have no window filter.
  return {name,    CountCharsBlocks, SkipCharsBlocks, nullptr,
          nullptr, nullptr,          nullptr,         FirstDifferenceLong};
#endif
}

#endif
