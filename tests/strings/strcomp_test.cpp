// Q_StrComp in its three modes, and every other mode.
#include "tests/support/strings_test.h"

namespace {

struct Case {
  Value a, b;
  // Mode 0 subtracts the first differing bytes as signed values: B1 against "a" is -79 - 97 =
  // -176. Modes 1 and 2 compare whole characters with letters folded to upper case, hence -79 - 65
  // = -144. Where one text is the beginning of the other, the difference in length is the answer.
  // Texts that differ in case alone give 0 in mode 2, and in mode 1 the mode 0 answer negated.
  int32_t mode0, mode1, mode2;
};

class StrComp : public StringsTest {};

TEST_F(StrComp, Modes) {
  // clang-format off
  const Case cases[] = {
      {S("abc"), S("abc"), 0, 0, 0},          {S("abc"), S("ABC"), 32, -32, 0},
      {S("ABC"), S("abc"), -32, 32, 0},       {S("Hello"), S("hello"), -32, 32, 0},
      {S("aB"), S("Ab"), 32, -32, 0},         {S("abc"), S("abd"), -1, -1, -1},
      {S("abd"), S("ABC"), 32, 1, 1},         {S("ab"), S("ABC"), 32, -1, -1},
      {S("hello"), S("HELLO!"), 32, -1, -1},  {S("abc"), S("abcde"), -2, -2, -2},
      {S("abcde"), S("ab"), 3, 3, 3},         {S(""), S(""), 0, 0, 0},
      {N, N, 0, 0, 0},                        {N, S(""), 0, 0, 0},
      {S(""), S("a"), -1, -1, -1},            {S("a"), N, 1, 1, 1},
      {S("["), S("a"), -6, 26, 26},           {S("["), S("{"), -32, -32, -32},
      {S("\xB1"), S("a"), -176, -144, -144},  {S("\x82\x61"), S("\x82\x41"), 32, 32, 32},
      {S("\x82\xA0"), S("\x82\xA2"), -2, -2, -2}, {S("\x82\xA2"), S("\x83\xA2"), -1, -256, -256},
      {S("abcdefgh"), S("abcdXfgh"), 13, -19, -19}, {S("a"), S("\x82\xA0"), 223, 32161, 32161},
  };
  // clang-format on
  for (const Case &c : cases) {
    const int32_t want[] = {c.mode0, c.mode1, c.mode2};
    for (int32_t mode = 0; mode < 3; mode++)
      ExpectAnswer("Q_StrComp", {c.a, c.b, I(mode)}, I(want[mode]));
    // An unknown mode answers 0 for unequal texts too, so that 0 does not mean equal.
    for (int32_t mode : {3, -1, 100, INT32_MIN, INT32_MAX})
      ExpectAnswer("Q_StrComp", {c.a, c.b, I(mode)}, I(0));
  }
}

}  // namespace
