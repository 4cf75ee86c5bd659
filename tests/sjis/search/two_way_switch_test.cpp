// The scans' switch to two-way seen to happen, by the count the probe
// build of the engine keeps (sjis/search/probe.h), on the target's scan
// and on the plain one: each family of tests/support/search_families.h switches
// exactly once in the searches it is marked for, a text whose windows are
// each turned away once never switches, and a switch whose first two-way
// window holds the occurrence finds it there.
#include <gtest/gtest.h>

#include <string>

#include "sjis/search/probe.h"
#include "sjis/search/search.h"
#include "tests/support/bytes.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/search_families.h"

namespace {

// One search of `region` with the probe reset first: its answer and what the
// probe saw, as offsets in the region (-1: none).  `before` bytes precede
// the region in memory.
struct Probed {
  int64_t switches;
  int firstWindow, found;
};

Probed Probe(const SearchKind &kind, const std::string &region, const std::string &pattern,
             const std::string &before = "") {
  ExactBuffer text(before + region), find(pattern);
  ShiftTable table;
  EXPECT_TRUE(BuildShiftTable(&table, find.data(), find.size(), kind));
  const unsigned char *start = text.data() + before.size();
  twoWayProbe = {0, nullptr};
  const unsigned char *found = Search(table, start, static_cast<int32_t>(region.size()));
  FreeShiftTable(&table);
  const unsigned char *first = twoWayProbe.firstWindow;
  return {twoWayProbe.switches, first ? static_cast<int>(first - start) : -1,
          found ? static_cast<int>(found - start) : -1};
}

TEST(TwoWaySwitch, EachMarkedFamilySwitchesOnce) {
  for (const Family &f : Families(150)) {
    const std::string region = Repeat(f.unit, 8 * f.pattern.size() + 67);
    for (int row = 0; row < 6; row++) {
      if (!(f.twoWay >> row & 1)) continue;
      for (const std::string &before : {std::string(), std::string("\x88")}) {
        const Probed seen = Probe(kRows[row], region, f.pattern, before);
        EXPECT_EQ(seen.switches, 1)
            << f.name << ", row " << row << ", " << before.size() << " bytes before";
        EXPECT_EQ(seen.found, -1) << f.name << ", row " << row;
      }
    }
  }
}

// A run of one lead byte, 9F, m + 1 long and beginning on a second byte:
// the window at its start is the pattern 9F^m on a second byte, turned
// away, and the next one the pattern on a boundary.  Before the run (after
// it, backward) a stretch of `a` units that the rule turns away at a cost
// that outgrows the allowance; for some `a` the scan switches at the window
// on the second byte, and two-way finds the occurrence at its first window.
// On Horspool's shifts (the plain scan) no stretch makes the forward scan
// switch there, so it is seen with the vector filter only; the backward
// one with both.
constexpr int kRunPattern = 41;

struct AtFirstWindow {
  int switched = 0;  // of the `a` tried, those that switched at that window
  bool foundThere = true;
};

template <class Region, class Window>
AtFirstWindow TryStretches(const SearchKind &kind, Region region, Window window) {
  const std::string pattern(kRunPattern, '\x9F');
  AtFirstWindow seen;
  for (int a = 0; a < 800; a++) {
    const Probed probed = Probe(kind, region(a), pattern);
    if (probed.switches != 1 || probed.firstWindow != window(a)) continue;
    seen.switched++;
    seen.foundThere = seen.foundThere && probed.found == window(a);
  }
  return seen;
}

// A text whose windows the rule turns away after a few bytes, each window
// once, keeps the rule's work within the allowance: no search of it
// switches.  Each window differs from the pattern in one byte, a different
// one each, so that some pass every filter (the bytes it tests agree) and
// reach the rule: a scan that went on from such a window without moving
// past it would test it again and again, and switch.
TEST(TwoWaySwitch, NeverOnWindowsTurnedAwayOnce) {
  const std::string pattern = "0123456789abcdef";
  std::string region;
  for (size_t k = 1; k + 1 < pattern.size(); k++) {
    std::string near = pattern;
    near[k] = '_';
    region += near + " ";
  }
  for (const SearchKind &kind : kRows) {
    const Probed seen = Probe(kind, region, pattern);
    EXPECT_EQ(seen.switches, 0) << "row " << (&kind - kRows);
    EXPECT_EQ(seen.found, -1) << "row " << (&kind - kRows);
  }
}

TEST(TwoWaySwitch, FindsTheOccurrenceAtItsFirstWindow) {
  const std::string run(kRunPattern + 1, '\x9F');
  auto units = [](const std::string &unit, int a) {
    std::string text;
    for (int u = 0; u < a; u++) text += unit;
    return text;
  };
#if QP_SEARCH_VECTOR
  for (const SearchKind &kind : {kFindChars, kFindCharsFolded}) {
    // 88 begins a character, so the run begins on its second byte.
    const AtFirstWindow forward = TryStretches(
        kind, [&](int a) { return units("x\x9F", a) + "x\x88" + run + "yy"; },
        [](int a) { return 2 * a + 3; });
    EXPECT_GT(forward.switched, 0);
    EXPECT_TRUE(forward.foundThere);
  }
#endif
  for (const SearchKind &kind : {kFindCharsBack, kFindCharsFoldedBack}) {
    // The run begins on a boundary (after x); its second window is on a
    // second byte, the one below it the occurrence.  Three of every four
    // windows of the stretch pass the filter: its bytes 0, 20 and 40 lie a
    // multiple of four apart, so they meet the stretch's 88 together.
    const AtFirstWindow backward = TryStretches(
        kind, [&](int a) { return "yx" + run + "x" + units("\x9F\x9F\x9F\x88", a) + "x"; },
        [](int) { return 2; });
    EXPECT_GT(backward.switched, 0);
    EXPECT_TRUE(backward.foundThere);
  }
}

}  // namespace
