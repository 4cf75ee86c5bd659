// Q_Replace and Q_ReplaceAll.
#include "tests/support/strings_test.h"

namespace {

struct Case {
  Value source, old, with;
  Value first, all;  // Q_Replace's and Q_ReplaceAll's answers
};

class Replace : public StringsTest {};

TEST_F(Replace, FirstAndEveryOccurrence) {
  const Case cases[] = {
      {S("Hello World hello"), S("lo"), S("LO!"), S("HelLO! World hello"),
       S("HelLO! World helLO!")},
      // clang-format off
      {S("aaa"), S("aa"), S("b"), S("ba"), S("ba")},           // leftmost, no overlap
      {S("aaa"), S("a"), S("aa"), S("aaaa"), S("aaaaaa")},     // inserted text not searched
      {S("ABC"), S("b"), S("x"), S("AxC"), S("AxC")},
      {S("xyzXYZxyz"), S("xyz"), S("1"), S("1XYZxyz"), S("111")},
      {S("abc"), S("b"), S(""), S("ac"), S("ac")},
      {S("abc"), S("b"), N, S("ac"), S("ac")},
      {S("abcabc"), S("ABC"), S(""), S("abc"), S("")},
      {S("abc"), S("ABC"), S(""), S(""), S("")},
      {S("abc"), S(""), S("x"), S("abc"), S("abc")},
      {S("abc"), N, S("x"), S("abc"), S("abc")},
      {S(""), S("a"), S("x"), S(""), S("")},
      {N, S("a"), S("x"), S(""), S("")},
      {S("ab"), S("abc"), S("x"), S("ab"), S("ab")},
      {S("abc"), S("z"), S("x"), S("abc"), S("abc")},
      {S("\x82\xA0\xA0"), S("\xA0"), S("X"), S("\x82\xA0X"), S("\x82\xA0X")},
      {S("\x95\x5C\x5C"), S("\x5C"), S("/"), S("\x95\x5C/"), S("\x95\x5C/")},
      {S("\x81\x82\xA0"), S("\x82\xA0"), S("-"), S("\x81\x82\xA0"), S("\x81\x82\xA0")},
      {S("a\x82\xA0" "b\x82\xA0"), S("\x82\xA0"), S("-"), S("a-b\x82\xA0"), S("a-b-")},
      {S("\x82" "aa"), S("A"), S("x"), S("\x82" "ax"), S("\x82" "ax")},
      // Half characters (string_methods.h): an oldString ending in a lead
      // byte takes the first byte of a two-byte character and leaves its
      // second; a one-byte lead-byte oldString is never found.
      {S("x\x82\xA0"), S("X\x82"), S("Y"), S("Y\xA0"), S("Y\xA0")},
      {S("\x82\xA0" "a\x82"), S("\x82"), S("Y"), S("\x82\xA0" "a\x82"), S("\x82\xA0" "a\x82")},
  };
  // clang-format on
  for (const Case &c : cases) {
    ExpectAnswer("Q_Replace", {c.source, c.old, c.with}, c.first);
    ExpectAnswer("Q_ReplaceAll", {c.source, c.old, c.with}, c.all);
  }
}

// A key that is no letter goes by blocks of 64 bytes (and a last one of 16
// to 63), the rest under 16 by searches; after a block that ends on a lead
// byte, the byte after it is a second byte, no occurrence even when it has
// the key's value.
TEST_F(Replace, KeysThatAreNoLetterAcrossTheEdgesOfTheirBlocks) {
  const std::string a63(63, 'a'), s64(64, '/');
  const Case cases[] = {
      {S(a63 + "\x95\x5C\\b\\"), S("\\"), S("/"), S(a63 + "\x95\x5C/b\\"), S(a63 + "\x95\x5C/b/")},
      {S(a63 + "/" + a63 + "\x82/"), S("/"), S(""), S(a63 + a63 + "\x82/"), S(a63 + a63 + "\x82/")},
      {S(s64 + "a/"), S("/"), S("-"), S("-" + std::string(63, '/') + "a/"),
       S(std::string(64, '-') + "a-")},
  };
  for (const Case &c : cases) {
    ExpectAnswer("Q_Replace", {c.source, c.old, c.with}, c.first);
    ExpectAnswer("Q_ReplaceAll", {c.source, c.old, c.with}, c.all);
  }
}

TEST_F(Replace, ReplaceAllGrowsItsBufferAcrossManyOccurrences) {
  // Five 300-byte replacements pass the first 1024 bytes of room; a long
  // source with many occurrences passes many more.
  EXPECT_EQ(Call("Q_ReplaceAll", {S("bbbbb"), S("b"), S(std::string(300, 'x'))}),
            S(std::string(1500, 'x')));
  std::string source, want;
  for (int i = 0; i < 5000; i++) {
    source += "ab\x82\xA0,";
    want += "ab\x82\xA0;;";
  }
  EXPECT_EQ(Call("Q_ReplaceAll", {S(source), S(","), S(";;")}), S(want));
  EXPECT_EQ(Call("Q_ReplaceAll", {S(std::string(3000, 'a')), S("A"), S("")}), S(""));
}

}  // namespace
