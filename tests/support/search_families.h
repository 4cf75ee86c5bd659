// The texts on which the searches finish with the two-way matcher, for the
// search tests (tests/sjis/search/search_test.cpp) and the probe tests that
// see the switch happen (tests/sjis/search/two_way_switch_test.cpp).
#ifndef TESTS_SUPPORT_SEARCH_FAMILIES_H
#define TESTS_SUPPORT_SEARCH_FAMILIES_H

#include <stddef.h>

#include <string>
#include <vector>

#include "sjis/search/kind.h"

// Texts on which nearly every candidate agrees with the pattern for most of
// its length, so that the searches may finish with the two-way matcher
// (where they do is marked, twoWay, and seen by the probe tests): periodic
// texts whose windows differ from the pattern near either end, Horspool's
// bad cases, runs of lead-byte values where the matches fall on second
// bytes, and texts where the folded bytes agree but the second bytes of
// two-byte characters do not.
struct Family {
  const char *name;
  std::string unit;     // the text repeats it
  std::string pattern;  // absent from the repeated unit, or only off boundaries
  std::string planted;  // an occurrence to plant
  // The searches that finish with two-way on the repeated unit alone, on
  // the vector filter and on Horspool's shifts alike, for k of 150: bit r
  // for row r of kRows.  Elsewhere a family stresses the candidates only:
  // the vector filter turns most of them away before the rule's work grows.
  unsigned twoWay = 0;
};

// The six kinds of search in the order of Family::twoWay's bits.
const SearchKind kRows[] = {kFindBytes,     kFindChars,     kFindCharsFolded,
                            kFindBytesBack, kFindCharsBack, kFindCharsFoldedBack};
constexpr unsigned kEveryRow = 0x3F, kCharRows = 0x36, kFoldedRows = 0x24;

inline std::string Repeat(const std::string &unit, size_t n) {
  std::string text;
  while (text.size() < n) text += unit;
  text.resize(n);
  return text;
}

inline std::vector<Family> Families(size_t k) {
  const std::string ab = Repeat("ab", 2 * k), lead = Repeat("\x88\x9F", 2 * k);
  const std::string a = std::string(k, 'a'), wide = Repeat("\x82\x41", 2 * k);
  return {
      {"ab, mismatch at the end", "ab", ab.substr(0, 2 * k - 1) + "cab",
       ab.substr(0, 2 * k - 1) + "cab", kEveryRow},
      {"ab, mismatch at the start", "ab", "bc" + ab, "bc" + ab},
      {"AbaB, both cases", "AbaB", "ABAB" + Repeat("abAB", 2 * k) + "c",
       "abab" + Repeat("ABab", 2 * k) + "c"},
      {"a^k b a^k", "a", a + "b" + a, a + "b" + a},
      {"a^k b a", "a", a + "ba", a + "ba"},
      {"a b a^k", "a", "ab" + a, "ab" + a},
      // 9F 88 ... occurs at every odd offset, each a second byte.
      {"lead run, odd offsets", "\x88\x9F", lead.substr(1, 2 * k - 1),
       "!" + lead.substr(1, 2 * k - 1), kCharRows},
      // Folded bytes agree everywhere; the last second byte differs in case.
      {"second byte case", "\x82\x41", wide + "\x82\x61", "A" + wide + "\x82\x61"},
      {"second byte case, first", "\x82\x41", "\x82\x61" + wide, "\x82\x61" + wide, kFoldedRows},
  };
}

#endif
