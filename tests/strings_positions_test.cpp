// Q_Mid, Q_ToByteLength and Q_ToWordLength: character positions and counts.
#include "tests/strings_test.h"

namespace {

const std::string X = "\x82\xA0";  // a two-byte character

// Only the Q_Mid test passes b. The two length tests leave it 0 and put their single number in a.
struct Case {
  Value source;
  int32_t a, b;
  Value want;
};

class Positions : public StringsTest {};

// A start below 1 gives an empty answer rather than moving up to 1. Any negative count takes the
// rest of the source, while 0 takes nothing. Counts are in characters, so one character from 2 of
// "a" + X + "b" is both bytes of X.
TEST_F(Positions, Mid) {
  // clang-format off
  const Case cases[] = {
      {S("abcdef"), 2, 3, S("bcd")},     {S("abcdef"), 1, 0, S("")},
      {S("abcdef"), 0, 3, S("")},        {S("abcdef"), -1, 3, S("")},
      {S("abcdef"), 1, -1, S("abcdef")}, {S("abcdef"), 3, -5, S("cdef")},
      {S("abcdef"), 6, 1, S("f")},       {S("abcdef"), 7, 1, S("")},
      {S("abcdef"), 2, 100, S("bcdef")}, {S("abc"), INT32_MIN, 2, S("")},
      {S("abc"), 2, INT32_MIN, S("bc")}, {S("abc"), INT32_MAX, 1, S("")},
      {S("abc"), INT32_MAX, INT32_MAX, S("")},
      {S(""), 1, 1, S("")},              {N, 1, 1, S("")},
      {S("a" + X + "b"), 2, 1, S(X)},    {S("a" + X + "b"), 3, 1, S("b")},
      {S("ab\x82"), 3, 1, S("\x82")},    {S("ab\x82"), 2, 5, S("b\x82")},
      {S("ab\x82"), 4, 1, S("")},        {S("\x82"), 1, 1, S("\x82")},
      {S("\x82"), 2, 1, S("")},          {S(X + X), 2, -1, S(X)},
  };
  // clang-format on
  for (const Case &c : cases) ExpectAnswer("Q_Mid", {c.source, I(c.a), I(c.b)}, c.want);
}

TEST_F(Positions, MidOfAnEmptySourceIsBuiltFromZeroBytesNeverNull) {
  for (const Value &source : {S(""), N}) {
    auto builds = CallsDuring([&] { EXPECT_EQ(Call("Q_Mid", {source, I(1), I(1)}), S("")); });
    // Has to be an ASSERT: it leaves the test before builds[0] is read from an empty list.
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].name, "REALBuildString");
    EXPECT_EQ(builds[0].number, 0);
  }
}

// Turns a count of characters into the bytes they take: two characters of "a" + X + "b" are 1 + 2
// = 3. A count past the end answers for the whole source. With a lone lead byte at the end, the
// answer can exceed the real length, 4 for the three bytes of "ab\x82".
TEST_F(Positions, ToByteLength) {
  // clang-format off
  const Case cases[] = {
      {S("abcdef"), 3, 0, I(3)},   {S("abcdef"), 0, 0, I(0)},     {S("abcdef"), -1, 0, I(0)},
      {S("abcdef"), 6, 0, I(6)},   {S("abcdef"), 7, 0, I(6)},     {S("abcdef"), 100, 0, I(6)},
      {S("abc"), INT32_MAX, 0, I(3)}, {S("abc"), INT32_MIN, 0, I(0)}, {S(""), 1, 0, I(0)},
      {N, 1, 0, I(0)},             {S("a" + X + "b"), 1, 0, I(1)}, {S("a" + X + "b"), 2, 0, I(3)},
      {S("a" + X + "b"), 3, 0, I(4)}, {S("a" + X + "b"), 4, 0, I(4)},
      // A lone lead byte is counted as the two bytes it should have been.
      {S("ab\x82"), 3, 0, I(4)},   {S("ab\x82"), 5, 0, I(4)},     {S("\x82"), 1, 0, I(2)},
  };
  // clang-format on
  for (const Case &c : cases) ExpectAnswer("Q_ToByteLength", {c.source, I(c.a)}, c.want);
}

// The number given is a byte position, and the answer is the character that holds it: bytes 2 and
// 3 of "a" + X + "b" both answer 2. Past the last byte the answer is 0, not the full count as a
// reader of Q_ToByteLength might expect. A lone lead byte counts as one character.
TEST_F(Positions, ToWordLength) {
  // clang-format off
  const Case cases[] = {
      {S("abcdef"), 3, 0, I(3)},  {S("abcdef"), 0, 0, I(0)},   {S("abcdef"), -1, 0, I(0)},
      {S("abcdef"), INT32_MIN, 0, I(0)}, {S("abcdef"), 6, 0, I(6)}, {S("abcdef"), 7, 0, I(0)},
      {S("abc"), INT32_MAX, 0, I(0)}, {S(""), 0, 0, I(0)},     {N, 0, 0, I(0)},
      {S(""), 1, 0, I(0)},        {N, 1, 0, I(0)},
      {S("a" + X + "b"), 1, 0, I(1)}, {S("a" + X + "b"), 2, 0, I(2)},
      {S("a" + X + "b"), 3, 0, I(2)}, {S("a" + X + "b"), 4, 0, I(3)},
      {S("a" + X + "b"), 5, 0, I(0)}, {S("ab\x82"), 3, 0, I(3)},
      {S(X + X), 1, 0, I(1)},     {S(X + X), 3, 0, I(2)},
  };
  // clang-format on
  for (const Case &c : cases) ExpectAnswer("Q_ToWordLength", {c.source, I(c.a)}, c.want);
}

}  // namespace
