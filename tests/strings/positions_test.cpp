// Q_Mid, Q_ToByteLength and Q_ToWordLength: character positions and counts.
#include "tests/support/strings_test.h"

namespace {

const std::string X = "\x82\xA0";  // a two-byte character

struct Case {
  Value source;
  int32_t a, b;
  Value want;
};

class Positions : public StringsTest {};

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
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].name, "REALBuildString");
    EXPECT_EQ(builds[0].number, 0);
  }
}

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

// A long text, as a program that holds a whole file walks it: every
// position from the start, the positions of occurrences at its far ends,
// and a start taken from the end.  The text repeats "ab" + X (3 characters
// in 4 bytes) and ends in a lone lead byte, so the character at byte
// offset 4i + j is character 3i + min(j, 2) + 1.
TEST_F(Positions, InALongText) {
  constexpr int32_t kUnits = 100000;  // 400 000 bytes
  std::string text;
  for (int32_t i = 0; i < kUnits; i++) text += "ab" + X;
  const std::string needle =
      "\x82\xA0"
      "ab\x82\xA0"
      "Zz";
  text.replace(4 * 90000, needle.size(), needle);  // on character 270 001
  text.replace(4 * 10, needle.size(), needle);     // on character 31
  text += "\x82";
  const int32_t chars = 3 * kUnits + 1, n = 4 * kUnits + 1;
  EXPECT_EQ(Call("Q_ToWordLength", {S(text), I(n)}), I(chars));
  EXPECT_EQ(Call("Q_ToWordLength", {S(text), I(n - 1)}), I(chars - 1));
  EXPECT_EQ(Call("Q_ToByteLength", {S(text), I(chars)}), I(n + 1));
  EXPECT_EQ(Call("Q_ToByteLength", {S(text), I(chars - 1)}), I(n - 1));
  EXPECT_EQ(Call("Q_ToByteLength", {S(text), I(150001)}), I(200001));
  EXPECT_EQ(Call("Q_Mid", {S(text), I(chars), I(1)}), S("\x82"));
  EXPECT_EQ(Call("Q_Mid", {S(text), I(chars - 1), I(5)}), S(X + "\x82"));
  EXPECT_EQ(Call("Q_InStr", {I(1), S(text), S("ZZ")}), I(35));
  EXPECT_EQ(Call("Q_InStr", {I(40), S(text), S("zZ")}), I(270005));
  EXPECT_EQ(Call("Q_InStrComp", {I(40), S(text), S(needle)}), I(270001));
  EXPECT_EQ(Call("Q_InStrComp", {I(270002), S(text), S(needle)}), I(0));
  EXPECT_EQ(Call("Q_InStrB", {I(42), S(text), S(needle)}), I(360001));
  // From the end: the last occurrence, and the first with a start before it.
  EXPECT_EQ(Call("Q_InBackStrComp", {I(1), S(text), S(needle)}), I(chars - 270001 + 1));
  EXPECT_EQ(Call("Q_InBackStr", {I(chars - 270001), S(text), S("ZZ")}), I(chars - 35 + 1));
  EXPECT_EQ(Call("Q_InBackStrComp", {I(chars - 31 + 1), S(text), S(needle)}), I(chars - 31 + 1));
}

}  // namespace
