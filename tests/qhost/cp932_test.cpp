// qhost's CP932 conversion, tested directly: UTF-8 to CP932, the form it
// types of a character CP932 writes twice, and the character that has no
// CP932 form; CP932 shown in UTF-8, whole and in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tools/qhost/io/cp932.h"

namespace {

TEST(QhostCp932, ConvertsUtf8ToCp932) {
  const struct {
    const char *utf8, *hex;
    // clang-format off
  } cases[] = {
      {"", ""},
      {"abc", "61 62 63"},
      {"表", "95 5C"},
      {"ソ", "83 5C"},
      {"日本語", "93 FA 96 7B 8C EA"},
      {"ｱ", "B1"},                  // half-width katakana: one byte
      {"Ａ", "82 60"},              // full-width letter
      {"～", "81 60"},              // the wave dash as Windows writes it
      {"\\", "5C"},
  };
  // clang-format on
  for (const auto &c : cases) {
    std::string out, what;
    size_t bad = 99;
    ASSERT_TRUE(qhost::ToCp932(c.utf8, &out, &bad, &what)) << c.utf8 << ": " << what;
    EXPECT_EQ(qhost::HexBytes(out), c.hex) << c.utf8;
  }
}

// Of the 396 characters that CP932 writes in two forms (two in three), text
// is typed as Windows' conversion writes it: the first form in byte order
// that is not in NEC's selection of IBM's extensions (ED 40 to EE FC).  So
// JIS X 0208's before NEC's row 13 (≒ 81 E0, not 87 90), NEC's row 13
// before IBM's (Ⅰ 87 54, not FA 4A), IBM's before NEC's selection (ⅰ FA 40,
// not EE EF; 纊 FA 5C, not ED 40).
TEST(QhostCp932, TypesTheFormWindowsWritesOfEachCharacterWithTwo) {
  std::map<std::string, std::vector<std::string>> forms;  // by the character, in byte order
  for (int lead = 0x81; lead <= 0xFC; lead++) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int second = 0x40; second <= 0xFC; second++) {
      const std::string bytes = {static_cast<char>(lead), static_cast<char>(second)};
      const std::string shown = qhost::FromCp932(bytes);
      if (shown.find("\\x") == std::string::npos) forms[shown].push_back(bytes);
    }
  }
  size_t twice = 0;
  for (const auto &[character, byteForms] : forms) {
    if (byteForms.size() < 2) continue;
    twice++;
    std::string typed = byteForms[0];
    for (const std::string &form : byteForms) {
      const unsigned char lead = static_cast<unsigned char>(form[0]);
      if (lead != 0xED && lead != 0xEE) {
        typed = form;
        break;
      }
    }
    std::string out, what;
    size_t bad = 0;
    ASSERT_TRUE(qhost::ToCp932(character, &out, &bad, &what)) << character;
    EXPECT_EQ(qhost::HexBytes(out), qhost::HexBytes(typed)) << character;
  }
  EXPECT_EQ(twice, 396u);
  const struct {
    const char *character, *typed;
  } named[] = {{"≒", "81 E0"}, {"∵", "81 E6"}, {"￢", "81 CA"},
               {"Ⅰ", "87 54"}, {"ⅰ", "FA 40"}, {"纊", "FA 5C"}};
  for (const auto &n : named) {
    std::string out, what;
    size_t bad = 0;
    ASSERT_TRUE(qhost::ToCp932(n.character, &out, &bad, &what));
    EXPECT_EQ(qhost::HexBytes(out), n.typed) << n.character;
  }
}

TEST(QhostCp932, NamesTheFirstCharacterWithoutACp932Form) {
  const struct {
    const char *utf8;
    size_t index;
    const char *what;
    // clang-format off
  } cases[] = {
      {"é", 0, "U+00E9 (é)"},
      {"日本é語", 2, "U+00E9 (é)"},
      {"ab😀", 2, "U+1F600 (😀)"},
      {"ab\xFF", 2, "the byte 0xFF, which is not UTF-8"},
      {"a\xE6\x97", 1, "not UTF-8"},  // cut short
  };
  // clang-format on
  for (const auto &c : cases) {
    std::string out, what;
    size_t bad = 99;
    ASSERT_FALSE(qhost::ToCp932(c.utf8, &out, &bad, &what)) << c.utf8;
    EXPECT_EQ(bad, c.index) << c.utf8;
    EXPECT_NE(what.find(c.what), std::string::npos) << what;
  }
}

TEST(QhostCp932, ShowsBytesWithoutAPrintableCharacterAsEscapes) {
  const struct {
    std::string bytes;
    const char *shown;
    // clang-format off
  } cases[] = {
      {"", ""},
      {"\x95\x5C\x5C", "表\\"},
      {"\x93\xFA\x96\x7B", "日本"},
      {"ab\x82", "ab\\x82"},              // a lone lead byte at the end
      // A lead byte and a second byte that make no character: both bytes,
      // so that a 0x5C or a quote inside it is never shown as text.
      {"\x82\x20z", "\\x82\\x20z"},
      {"\xF0\x5C!", "\\xF0\\x5C!"},          // user-defined
      {"\x85\x5C!", "\\x85\\x5C!"},          // a row without characters
      {"\x82\x22", "\\x82\\x22"},
      {"\xB1\xDF", "ｱﾟ"},
      {"\x80\xA0\xFD\xFF", "\\x80\\xA0\\xFD\\xFF"},
      {std::string("a\x00\t\x7F", 4), "a\\x00\\x09\\x7F"},
      {"\xF0\x40", "\\xF0\\x40"},          // user-defined area: no character to show
      {"\x81\x40\x9F\xFC\xE0\x40\xFC\x4B", "　滌漾黑"},  // the first and last lead bytes' rows
  };
  // clang-format on
  for (const auto &c : cases) EXPECT_EQ(qhost::FromCp932(c.bytes), c.shown) << c.shown;
}

// The styles, and a text shown in pieces of every size gives what it gives
// whole: a lead byte at a piece's end waits for its second byte.
TEST(QhostCp932, ShowsInPiecesAsInOne) {
  qhost::ShowStyle quoted, tabs;
  quoted.quoted = true;
  tabs.tabs = true;
  EXPECT_EQ(qhost::FromCp932("a\"b\tc", quoted), "a\"\"b\\x09c");
  EXPECT_EQ(qhost::FromCp932("a\"b\tc", tabs), "a\"b\tc");
  const std::string text = "\x95\x5C\\ab\x82z\x82\xA0\x82\r\xB1\x81";
  const std::string whole = qhost::FromCp932(text);
  EXPECT_EQ(whole, "表\\ab\\x82\\x7Aあ\\x82\\x0Dｱ\\x81");
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  for (size_t piece = 2; piece <= text.size(); piece++) {
    std::string shown;
    for (size_t at = 0; at < text.size();) {
      size_t n = std::min(piece, text.size() - at);
      at += qhost::AppendFromCp932(bytes + at, n, at + n == text.size(), {}, &shown);
    }
    EXPECT_EQ(shown, whole) << "pieces of " << piece;
  }
}

}  // namespace
