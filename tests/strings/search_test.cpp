// The six search methods: forward from the beginning, backward from the end,
// by bytes, by characters, and with ASCII case ignored.
#include "tests/support/strings_test.h"

namespace {

// Eight characters at the byte positions 1, 3, 4, 6, 7, 8, 10 and 11.
// clang-format off
const std::string Src = "\x82\xA0" "a\x82\x61" "Ab\x83\x41" "cA";
// clang-format on
const std::string Hello = "Hello World hello";

// The members stand in the order of the call: start, source, find. Positions are counted from 1,
// so a want of 0 means not found or a start that is refused.
struct Case {
  int32_t start;
  Value source, find;
  int32_t want;
};

class Search : public StringsTest {
 protected:
  void Check(const char *method, const std::vector<Case> &cases) {
    for (const Case &c : cases) ExpectAnswer(method, {I(c.start), c.source, c.find}, I(c.want));
  }
};

// The answer is counted from the beginning of the source, not from start: "hello" sought from byte
// 13 of Hello answers 13. Characters play no part. In Src, "A" sought from byte 9 is found there,
// as the second byte of the character that begins at 8.
TEST_F(Search, InStrB) {
  // clang-format off
  Check("Q_InStrB", {
      {1, S(Hello), S("hello"), 13},  {1, S(Hello), S("HELLO"), 0}, {13, S(Hello), S("hello"), 13},
      {14, S(Hello), S("hello"), 0},  {6, S(Hello), S("o"), 8},     {17, S(Hello), S("o"), 17},
      {18, S(Hello), S("o"), 0},      {0, S("abc"), S("a"), 0},      {-1, S("abc"), S("a"), 0},
      {INT32_MIN, S("abc"), S("a"), 0}, {INT32_MAX, S("abc"), S("a"), 0},
      {1, S("abc"), S(""), 0},        {1, S("abc"), N, 0},           {1, S(""), S("a"), 0},
      {1, N, S("a"), 0},              {1, S("abc"), S("abcd"), 0},   {1, S("abc"), S("abc"), 1},
      {1, S("\x82\x41\x41"), S("A"), 2},  // a second byte
      {2, S("\x82\xA0\xA0"), S("\xA0"), 2},
      {3, S("a\x82\xA0" "b\x82\xA0"), S("\x82\xA0"), 5},
      {1, S(Src), S("A"), 6},  {9, S(Src), S("A"), 9},  {10, S(Src), S("A"), 11},
      {12, S(Src), S("A"), 0},
  });
  // clang-format on
}

// Both start and answer count characters, so the "A" at byte 6 of Src is found at 4. A match must
// begin on a character: "AA" in 82 41 41 answers 0, since its first "A" would be the second byte
// of a two-byte character.
TEST_F(Search, InStrComp) {
  // clang-format off
  Check("Q_InStrComp", {
      {1, S(Hello), S("hello"), 13}, {1, S(Hello), S("HELLO"), 0}, {14, S(Hello), S("hello"), 0},
      {1, S("\x82\x41\x41"), S("A"), 2}, {1, S("\x82\x41\x41"), S("AA"), 0},
      {1, S("a\x82\xA0" "b\x82\xA0"), S("\x82\xA0"), 2},
      {3, S("a\x82\xA0" "b\x82\xA0"), S("\x82\xA0"), 4},
      {1, S("ab\x82"), S("\x82"), 3},
      {1, S(Src), S("A"), 4}, {5, S(Src), S("A"), 8}, {1, S(Src), S("a"), 2},
      {1, S(Src), S("\x83\x41"), 6}, {1, S(Src), S("cA"), 7}, {9, S(Src), S("A"), 0},
      {100, S(Src), S("A"), 0}, {INT32_MAX, S(Src), S("A"), 0}, {0, S(Src), S("A"), 0},
      {1, S(Src), N, 0}, {1, N, S("A"), 0},
      {2, S("ab\x82"), S("\x82"), 3}, {4, S("ab\x82"), S("\x82"), 0},  // past a lone lead byte
  });
  // clang-format on
}

// Folding reaches one-byte letters only. In Src, "A" from 1 finds the "a" at character 2, but from
// 3 it passes over 82 61, whose second byte has the value of "a", and answers 4. A lone lead byte
// as find answers 0 here, where Q_InStrComp finds it.
TEST_F(Search, InStr) {
  // clang-format off
  Check("Q_InStr", {
      {1, S(Hello), S("HELLO"), 1}, {2, S(Hello), S("hello"), 13},
      {1, S(Src), S("A"), 2}, {3, S(Src), S("A"), 4}, {5, S(Src), S("A"), 8},
      {1, S("\x82\x41\x41"), S("a"), 2}, {1, S("xxAb"), S("aB"), 3},
      {1, S("\x82" "aAb"), S("\x82\x41"), 0},  // second bytes are not folded
      {1, S("\x82" "aAb"), S("AB"), 2}, {2, S("\x82" "aAb"), S("AB"), 2},
      {2, S("aAaA"), S("AA"), 2}, {1, S("ab\x82"), S("\x82"), 0}, {1, S("Z\xB1"), S("A\xB1"), 0},
      {1, S("hello world"), S("O W"), 5}, {0, S(Hello), S("h"), 0}, {1, S(Hello), N, 0},
      {1, N, S("h"), 0}, {18, S(Hello), S("o"), 0},
  });
  // clang-format on
}

// Start and answer count bytes from the end, and the answer names the first byte of the match:
// "hello" begins at byte 13 of the 17 in Hello, so 17 - 13 + 1 = 5.
TEST_F(Search, InBackStrB) {
  // clang-format off
  const std::string aaXaa = "aa\x82\xA0" "aa";
  // A match has to begin at start or further from the end. A start beyond the source depends on
  // the length of find: in "abc", a one-byte find still answers 3, while "ab" from 4 answers 0.
  Check("Q_InBackStrB", {
      {1, S("abcabc"), S("abc"), 3}, {4, S("abcabc"), S("abc"), 6}, {1, S("abcxyz"), S("abc"), 6},
      {4, S("abcxyz"), S("abc"), 6}, {6, S("abcxyz"), S("abc"), 6}, {3, S("abc"), S("ab"), 3},
      {4, S("abc"), S("ab"), 0},     {5, S("abc"), S("a"), 3},      {0, S("abc"), S("a"), 0},
      {-1, S("abc"), S("a"), 0},     {1, S("abc"), S(""), 0},       {1, S("abc"), N, 0},
      {1, S(""), S("a"), 0},         {1, N, S("a"), 0},             {1, S("ab"), S("abc"), 0},
      {1, S("\x82\xA0\x83\x41"), S("A"), 1},
      {1, S(aaXaa), S("a"), 1}, {2, S(aaXaa), S("a"), 2}, {3, S(aaXaa), S("a"), 5},
      {1, S(Hello), S("hello"), 5}, {INT32_MAX, S("abc"), S("a"), 3},
      {INT32_MAX, S("abc"), S("ab"), 0}, {INT32_MIN, S("abc"), S("a"), 0},
  });
  // clang-format on
}

// Unlike in Q_InBackStrB, a start beyond the source counts as its first character, for longer
// finds too: "ab" in "abc" answers 3 from 5 and from 9.
TEST_F(Search, InBackStrComp) {
  // clang-format off
  const std::string aaXaa = "aa\x82\xA0" "aa";
  // Four characters in seven bytes. From 2, the search passes "a" and answers 3, a position that
  // byte counting would not give.
  const std::string XXaX = "\x82\xA0\x82\xA0" "a\x82\xA0";
  Check("Q_InBackStrComp", {
      {1, S("abcabc"), S("abc"), 3}, {4, S("abcabc"), S("abc"), 6}, {5, S("abc"), S("ab"), 3},
      {9, S("abc"), S("ab"), 3},     {1, S("\x82\xA0" "ab"), S("a"), 2},
      {1, S("ab\x82\xA0\x82\xA0"), S("b"), 3}, {1, S("\x82\xA0\x83\x41"), S("A"), 0},
      {1, S("AAAAA\x83\x41" "b"), S("A"), 3}, {1, S("xyAzzzzz\x83\x41" "b"), S("A"), 8},
      {1, S(Hello), S("Hello"), 17}, {1, S(Hello), S("HELLO"), 0},
      {1, S(aaXaa), S("a"), 1}, {2, S(aaXaa), S("a"), 2}, {3, S(aaXaa), S("a"), 4},
      {4, S(aaXaa), S("a"), 4}, {5, S(aaXaa), S("a"), 5}, {6, S(aaXaa), S("a"), 5},
      {1, S(XXaX), S("\x82\xA0"), 1}, {2, S(XXaX), S("\x82\xA0"), 3},
      {3, S(XXaX), S("\x82\xA0"), 3}, {INT32_MAX, S("abc"), S("abc"), 3},
      {1, S("ab\x82"), S("\x82"), 1},  // a lone lead byte is a character of its own
  });
  // clang-format on
}

// A position is still that of the match's first character, counted from the end: 82 61 62 is two
// characters, so a find of 82 61 42 answers 2. With 41 as the second byte it answers 0, because
// only the one-byte "b" is folded.
TEST_F(Search, InBackStr) {
  // clang-format off
  Check("Q_InBackStr", {
      {1, S(Hello), S("HELLO"), 5}, {6, S(Hello), S("HELLO"), 17}, {1, S(Hello), S("hello"), 5},
      {1, S("\x82\xA0" "ab"), S("A"), 2}, {1, S("AAAAA\x83\x41" "b"), S("a"), 3},
      {1, S("\x82" "ab"), S("\x82\x41" "b"), 0}, {1, S("\x82" "ab"), S("\x82" "aB"), 2},
      {1, S("xa"), S("XA"), 2}, {0, S(Hello), S("h"), 0}, {1, S(Hello), N, 0}, {1, N, S("h"), 0},
      // A find ending in a lead byte matches a character that begins with it:
      // both missing second bytes count as 0.
      {1, S("x\x82\xA0"), S("x\x82"), 2},
  });
  // clang-format on
}

}  // namespace
