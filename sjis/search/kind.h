// The six kinds of search, one row each: what a pattern is prepared for and
// how a search with it finds and reports an occurrence.  A method names its
// row once; the prepared table and the search both follow from it, so the
// folding of the table and the rule of the search cannot disagree.
//
//   row                  may begin            compared                      positions
//   kFindBytes           at any byte          exactly                       bytes
//   kFindChars           on a char boundary   exactly                       characters
//   kFindCharsFolded     on a char boundary   one-byte chars after          characters
//                                             FoldAscii, two-byte exactly
// and the same three with kBackward: the occurrence nearest the region end
// instead of the one nearest its start.
#ifndef SJIS_SEARCH_KIND_H
#define SJIS_SEARCH_KIND_H

#include <stdint.h>

// Where an occurrence may begin.
enum class CandidateTest : uint8_t { kAnyByte, kCharBoundary };
// How its bytes are compared with the pattern.
enum class Folding : uint8_t { kExact, kAsciiFolded };
enum class Direction : uint8_t { kForward, kBackward };
// What the positions a method reports count.
enum class Positions : uint8_t { kBytes, kChars };

struct SearchKind {
  CandidateTest test;
  Folding folding;
  Direction direction;
  Positions positions;
};

constexpr SearchKind kFindBytes = {CandidateTest::kAnyByte, Folding::kExact, Direction::kForward,
                                   Positions::kBytes};
constexpr SearchKind kFindChars = {CandidateTest::kCharBoundary, Folding::kExact,
                                   Direction::kForward, Positions::kChars};
constexpr SearchKind kFindCharsFolded = {CandidateTest::kCharBoundary, Folding::kAsciiFolded,
                                         Direction::kForward, Positions::kChars};
constexpr SearchKind kFindBytesBack = {CandidateTest::kAnyByte, Folding::kExact,
                                       Direction::kBackward, Positions::kBytes};
constexpr SearchKind kFindCharsBack = {CandidateTest::kCharBoundary, Folding::kExact,
                                       Direction::kBackward, Positions::kChars};
constexpr SearchKind kFindCharsFoldedBack = {CandidateTest::kCharBoundary, Folding::kAsciiFolded,
                                             Direction::kBackward, Positions::kChars};

#endif
