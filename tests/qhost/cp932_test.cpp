// qhost's CP932 conversion, tested directly: UTF-8 to CP932 and the
// character that has no CP932 form, and CP932 shown in UTF-8, whole and in
// pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
      {"\x82\x20z", "\\x82 z"},           // a lead byte with an invalid second byte
      {"\xB1\xDF", "ｱﾟ"},
      {"\x80\xA0\xFD\xFF", "\\x80\\xA0\\xFD\\xFF"},
      {std::string("a\x00\t\x7F", 4), "a\\x00\\x09\\x7F"},
      {"\xF0\x40", "\\xF0@"},             // user-defined area: no character to show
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
  EXPECT_EQ(whole, "表\\ab\\x82zあ\\x82\\x0Dｱ\\x81");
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
