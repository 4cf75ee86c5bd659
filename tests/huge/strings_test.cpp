// Q_Strings at the 32-bit edges: sources, answers and positions of
// 2^31 - 1 and just below.
#include "tests/support/huge_test.h"

namespace {

const std::string Hyo = "\x95\x5C";  // 表: its second byte is a backslash
const std::string Lead = "\x82";     // a lead byte; alone at the end, a lone lead byte

class HugeStrings : public HugeTest {
 protected:
  static void SetUpTestSuite() { LoadPlugin(QP_STRINGS_PLUGIN); }
};

// Two texts of 2^31 - 1 bytes, equal or differing in their last bytes only,
// in each mode; lengths that differ by one.
TEST_F(HugeStrings, StrCompOfLongestTexts) {
  Expect({
      {"Q_StrComp", {Long(kMax), Long(kMax), Int(0)}, 0},
      {"Q_StrComp", {Long(kMax), Long(kMax), Int(1)}, 0},
      {"Q_StrComp", {Long(kMax), Long(kMax), Int(2)}, 0},
      {"Q_StrComp", {LongEnding(kMax, "a"), LongEnding(kMax, "b"), Int(0)}, -1},
      {"Q_StrComp", {LongEnding(kMax, "a"), LongEnding(kMax, "b"), Int(2)}, -1},
      // Only the case of the last letter differs: bytes differ, and the
      // tie-break puts the lowercase one first.
      {"Q_StrComp", {LongEnding(kMax, "a"), LongEnding(kMax, "A"), Int(0)}, 32},
      {"Q_StrComp", {LongEnding(kMax, "a"), LongEnding(kMax, "A"), Int(1)}, -32},
      {"Q_StrComp", {LongEnding(kMax, "\xFF"), LongEnding(kMax, "\x01"), Int(0)}, -2},
      {"Q_StrComp", {LongEnding(kMax, Hyo), LongEnding(kMax, Hyo), Int(0)}, 0},
      {"Q_StrComp", {Long(kMax), Long(kMax - 1), Int(0)}, 1},
      {"Q_StrComp", {Long(kMax - 1), Long(kMax), Int(0)}, -1},
      {"Q_StrComp", {LongEnding(kMax, "\x82\x40"), LongEnding(kMax - 1, Lead), Int(0)}, 1},
  });
}

// More of the character modes at that length, each a walk of 2 GiB a
// character at a time.
TEST_F(HugeStrings, StrCompByCharacterDetails) {
  Expect({
      {"Q_StrComp", {LongEnding(kMax, "a"), LongEnding(kMax, "b"), Int(1)}, -1},
      {"Q_StrComp", {LongEnding(kMax, "a"), LongEnding(kMax, "A"), Int(2)}, 0},
      {"Q_StrComp", {Long(kMax), Long(kMax - 1), Int(2)}, 1},
      // A two-byte character last against a lone lead byte: its missing
      // second byte counts as 0.
      {"Q_StrComp", {LongEnding(kMax, "\x82\x40"), LongEnding(kMax - 1, Lead), Int(1)}, 64},
  });
}

// Counts at the end of a text of 2^31 - 1 bytes: a lone lead byte last
// takes two bytes, one more than an Integer can say for that length.
TEST_F(HugeStrings, ByteAndWordLengthsAtTheEnd) {
  const std::string run201(201, '\x82');  // 100 two-byte characters, then a lone lead byte
  Expect({
      {"Q_ToByteLength", {Long(kMax), Int(kMax)}, kMax},
      {"Q_ToByteLength", {Long(kMax), Int(kMax - 1)}, kMax - 1},
      {"Q_ToByteLength", {Long(kMax), Int(kMin)}, 0},
      {"Q_ToByteLength", {LongEnding(kMax, Lead), Int(kMax)}, kMax},
      {"Q_ToByteLength", {LongEnding(kMax, Lead), Int(kMax - 1)}, kMax - 1},
      {"Q_ToByteLength", {LongEnding(kMax - 1, Lead), Int(kMax)}, kMax},
      {"Q_ToByteLength", {LongEnding(kMax - 1, Lead), Int(kMax - 1)}, kMax},
      {"Q_ToByteLength", {LongEnding(kMax - 2, Lead), Int(kMax)}, kMax - 1},
      {"Q_ToByteLength", {LongEnding(kMax, Hyo), Int(kMax - 1)}, kMax},
      {"Q_ToByteLength", {LongEnding(kMax, Hyo), Int(kMax - 2)}, kMax - 2},
      {"Q_ToByteLength", {LongEnding(kMax, run201), Int(kMax - 100)}, kMax},
      {"Q_ToByteLength", {LongEnding(kMax, run201), Int(kMax - 101)}, kMax - 1},
      {"Q_ToByteLength", {LongEnding(kMax - 1, run201.substr(1)), Int(kMax)}, kMax - 1},
      {"Q_ToWordLength", {Long(kMax), Int(kMax)}, kMax},
      {"Q_ToWordLength", {Long(kMax), Int(kMax - 1)}, kMax - 1},
      {"Q_ToWordLength", {Long(kMax), Int(kMin)}, 0},
      {"Q_ToWordLength", {Long(kMax - 1), Int(kMax)}, 0},
      {"Q_ToWordLength", {LongEnding(kMax, Lead), Int(kMax)}, kMax},
      {"Q_ToWordLength", {LongEnding(kMax, Lead), Int(kMax - 1)}, kMax - 1},
      {"Q_ToWordLength", {LongEnding(kMax, Hyo), Int(kMax)}, kMax - 1},
      {"Q_ToWordLength", {LongEnding(kMax, Hyo), Int(kMax - 1)}, kMax - 1},
      {"Q_ToWordLength", {LongEnding(kMax, run201), Int(kMax)}, kMax - 100},
      {"Q_ToWordLength", {LongEnding(kMax, run201), Int(kMax - 1)}, kMax - 101},
  });
}

// Start and length at the 32-bit extremes, on a text of 2^31 - 1 bytes.
TEST_F(HugeStrings, MidAtTheExtremes) {
  Expect({
      {"Q_Mid", {LongEnding(kMax, "xy"), Int(1), Int(kMax)}, {Fill(kMax - 2), Lit("xy")}},
      {"Q_Mid", {Long(kMax, "a", Lead), Int(1), Int(-1)}, {Lit("a"), Fill(kMax - 2), Lit(Lead)}},
      {"Q_Mid", {Long(kMax, "ab", "xy"), Int(2), Int(kMin)}, {Lit("b"), Fill(kMax - 4), Lit("xy")}},
      {"Q_Mid", {LongEnding(kMax, "xy"), Int(kMax), Int(1)}, {Lit("y")}},
      {"Q_Mid", {LongEnding(kMax, "xy"), Int(kMax), Int(kMax)}, {Lit("y")}},
      {"Q_Mid", {LongEnding(kMax, "xy"), Int(kMax - 1), Int(kMax)}, {Lit("xy")}},
      {"Q_Mid", {LongEnding(kMax, "xy"), Int(kMax - 1), Int(kMin)}, {Lit("xy")}},
      {"Q_Mid", {LongEnding(kMax, "xy"), Int(kMax), Int(0)}, {}},
      {"Q_Mid", {LongEnding(kMax, "xy"), Int(kMin), Int(kMax)}, {}},
      {"Q_Mid", {LongEnding(kMax, "xy"), Int(0), Int(kMax)}, {}},
      {"Q_Mid", {LongEnding(kMax, Lead), Int(kMax), Int(kMax)}, {Lit(Lead)}},
      {"Q_Mid", {LongEnding(kMax, Hyo), Int(kMax - 1), Int(1)}, {Lit(Hyo)}},
      {"Q_Mid", {LongEnding(kMax, Hyo), Int(kMax), Int(1)}, {}},
      {"Q_Mid", {LongEnding(kMax - 1, "z"), Int(kMax), Int(1)}, {}},
  });
}

// Forward searches: the occurrence in the last bytes, found from the
// beginning and from the last start that still fits it; starts at the
// extremes.
TEST_F(HugeStrings, ForwardSearchesReachTheLastBytes) {
  Expect({
      {"Q_InStrB", {Int(1), LongEnding(kMax, "xyz"), Str("z")}, kMax},
      {"Q_InStrB", {Int(1), LongEnding(kMax, "xyz"), Str("xyz")}, kMax - 2},
      {"Q_InStrB", {Int(kMax), LongEnding(kMax, "xyz"), Str("z")}, kMax},
      {"Q_InStrB", {Int(kMax - 2), LongEnding(kMax, "xyz"), Str("xyz")}, kMax - 2},
      {"Q_InStrB", {Int(kMax - 1), LongEnding(kMax, "xyz"), Str("xyz")}, 0},
      {"Q_InStrB", {Int(kMax), LongEnding(kMax - 1, "xyz"), Str("z")}, 0},
      {"Q_InStrB", {Int(kMin), LongEnding(kMax, "xyz"), Str("z")}, 0},
      {"Q_InStrB", {Int(1), LongEnding(kMax, Hyo), Str("\\")}, kMax},
      {"Q_InStrB", {Int(kMax), LongEnding(kMax, Lead), Str(Lead)}, kMax},
      {"Q_InStrComp", {Int(1), LongEnding(kMax, "xyz"), Str("xyz")}, kMax - 2},
      {"Q_InStrComp", {Int(kMax), LongEnding(kMax, "xyz"), Str("z")}, kMax},
      {"Q_InStrComp", {Int(kMax - 1), LongEnding(kMax, "xyz"), Str("xyz")}, 0},
      {"Q_InStrComp", {Int(kMin), LongEnding(kMax, "xyz"), Str("z")}, 0},
      {"Q_InStrComp", {Int(1), LongEnding(kMax, Hyo), Str("\\")}, 0},
      {"Q_InStrComp", {Int(kMax - 1), LongEnding(kMax, Hyo), Str(Hyo)}, kMax - 1},
      {"Q_InStrComp", {Int(kMax), LongEnding(kMax, Hyo), Str(Hyo)}, 0},
      {"Q_InStrComp", {Int(1), LongEnding(kMax, Lead), Str(Lead)}, kMax},
      {"Q_InStrComp", {Int(kMax), LongEnding(kMax, Lead), Str(Lead)}, kMax},
      // After a run of lead bytes: odd, the backslash is a second byte; even,
      // a character of its own.
      {"Q_InStrComp", {Int(1), LongEnding(kMax, "\x82\x82\x82\\"), Str("\\")}, 0},
      {"Q_InStrComp", {Int(1), LongEnding(kMax, "\x82\x82\\"), Str("\\")}, kMax - 1},
      {"Q_InStr", {Int(1), LongEnding(kMax, "xyz"), Str("XYZ")}, kMax - 2},
      {"Q_InStr", {Int(kMax - 2), LongEnding(kMax, "xyz"), Str("XyZ")}, kMax - 2},
      {"Q_InStr", {Int(kMax), LongEnding(kMax, "xyz"), Str("Z")}, kMax},
      {"Q_InStr", {Int(kMax - 1), LongEnding(kMax, "xyz"), Str("XYZ")}, 0},
      {"Q_InStr", {Int(kMin), LongEnding(kMax, "xyz"), Str("z")}, 0},
      {"Q_InStr", {Int(1), LongEnding(kMax, Hyo), Str(Hyo)}, kMax - 1},
      {"Q_InStr", {Int(1), LongEnding(kMax, Lead), Str(Lead)}, 0},
      {"Q_InStr", {Int(1), LongEnding(kMax, "\x82\x82\\"), Str("\\")}, kMax - 1},
  });
}

// Backward searches: the occurrence in the last bytes (position 1 from the
// end and nearby); starts at the extremes, where the largest reaches the
// first byte or character.
TEST_F(HugeStrings, BackwardSearchesReachBothEnds) {
  Expect({
      {"Q_InBackStrB", {Int(1), LongEnding(kMax, "abc"), Str("c")}, 1},
      {"Q_InBackStrB", {Int(1), LongEnding(kMax, "abc"), Str("abc")}, 3},
      {"Q_InBackStrB", {Int(3), LongEnding(kMax, "abc"), Str("abc")}, 3},
      {"Q_InBackStrB", {Int(4), Long(kMax, "abc", "abc"), Str("abc")}, kMax},
      {"Q_InBackStrB", {Int(kMax), Long(kMax, "xyz"), Str("x")}, kMax},
      {"Q_InBackStrB", {Int(kMax), Long(kMax, "xyz"), Str("xyz")}, kMax},
      {"Q_InBackStrB", {Int(kMax), Long(kMax - 1, "xyz"), Str("x")}, kMax - 1},
      {"Q_InBackStrB", {Int(kMax), Long(kMax - 1, "xyz"), Str("xy")}, 0},
      {"Q_InBackStrB", {Int(kMin), LongEnding(kMax, "abc"), Str("c")}, 0},
      {"Q_InBackStrB", {Int(1), LongEnding(kMax, Hyo), Str("\\")}, 1},
      {"Q_InBackStrB", {Int(1), LongEnding(kMax, Lead), Str(Lead)}, 1},
      {"Q_InBackStrComp", {Int(1), LongEnding(kMax, "abc"), Str("abc")}, 3},
      {"Q_InBackStrComp", {Int(kMax), Long(kMax, "xyz"), Str("xyz")}, kMax},
      {"Q_InBackStrComp", {Int(kMax), Long(kMax - 1, "xyz"), Str("xyz")}, kMax - 1},
      {"Q_InBackStrComp", {Int(kMin), LongEnding(kMax, "abc"), Str("c")}, 0},
      {"Q_InBackStrComp", {Int(1), LongEnding(kMax, Hyo), Str("\\")}, 0},
      {"Q_InBackStrComp", {Int(1), LongEnding(kMax, Hyo), Str(Hyo)}, 1},
      {"Q_InBackStrComp", {Int(2), LongEnding(kMax, Hyo), Str(Hyo)}, 0},
      {"Q_InBackStrComp", {Int(1), LongEnding(kMax, Lead), Str(Lead)}, 1},
      {"Q_InBackStrComp", {Int(1), LongEnding(kMax, "\x82\x82\\"), Str("\\")}, 1},
      {"Q_InBackStr", {Int(1), LongEnding(kMax, "abc"), Str("ABC")}, 3},
      {"Q_InBackStr", {Int(kMax), Long(kMax, "xyz"), Str("XYZ")}, kMax},
      {"Q_InBackStr", {Int(kMax), Long(kMax - 1, "xyz"), Str("X")}, kMax - 1},
      {"Q_InBackStr", {Int(kMin), LongEnding(kMax, "abc"), Str("c")}, 0},
      {"Q_InBackStr", {Int(1), LongEnding(kMax, Hyo), Str(Hyo)}, 1},
      {"Q_InBackStr", {Int(1), LongEnding(kMax, Lead), Str(Lead)}, 1},
      {"Q_InBackStr", {Int(1), LongEnding(kMax, "\x82\x82\x82\\"), Str("\\")}, 0},
  });
}

// Results of exactly 2^31 - 1 bytes are built; one byte more gives the
// source unchanged.  The long text is the source or the new string.
TEST_F(HugeStrings, ReplaceUpToTheLongestResult) {
  const Arg full = LongEnding(kMax, "b"), shortOne = LongEnding(kMax - 1, "b");
  const Arg ends = Long(kMax - 2, "a", "a"), endsLonger = Long(kMax - 1, "a", "a");
  const Arg headOnly = Long(kMax - 1, "a"), headOnlyLonger = Long(kMax, "a");
  // clang-format off
  Expect({
      {"Q_Replace", {full, Str("B"), Str("c")}, {Fill(kMax - 1), Lit("c")}},
      {"Q_Replace", {shortOne, Str("b"), Str("bc")}, {Fill(kMax - 2), Lit("bc")}},
      {"Q_Replace", {full, Str("b"), Str("bc")}, BytesOf(full)},
      {"Q_Replace", {Str("ab"), Str("b"), LongEnding(kMax - 1, "z")},
       {Lit("a"), Fill(kMax - 2), Lit("z")}},
      {"Q_Replace", {Str("ab"), Str("b"), LongEnding(kMax, "z")}, {Lit("ab")}},
      {"Q_ReplaceAll", {full, Str("b"), Str("c")}, {Fill(kMax - 1), Lit("c")}},
      {"Q_ReplaceAll", {ends, Str("A"), Str("xy")}, {Lit("xy"), Fill(kMax - 4), Lit("xy")}},
      {"Q_ReplaceAll", {endsLonger, Str("A"), Str("xy")}, BytesOf(endsLonger)},
      {"Q_ReplaceAll", {headOnly, Str("a"), Str("xy")}, {Lit("xy"), Fill(kMax - 2)}},
      {"Q_ReplaceAll", {headOnlyLonger, Str("a"), Str("xy")}, BytesOf(headOnlyLonger)},
      // The second copy of a long new string fills the buffer to the last
      // byte; the "a" after it would pass it.
      {"Q_ReplaceAll", {Str("abb"), Str("b"), Long(kMax / 2)},
       {Lit("a"), Fill(kMax / 2), Fill(kMax / 2)}},
      {"Q_ReplaceAll", {Str("abba"), Str("b"), Long(kMax / 2)}, {Lit("abba")}},
  });
  // clang-format on
}

}  // namespace
