// The judgement behind the line mode's UTF-8 warning, tested directly: UTF-8
// text of kana and kanji is reported, CP932 text is not (its kana and kanji
// are no UTF-8, and its half-width katakana pairs, which can be, make no
// three-byte sequence), nor is ASCII, nor anything with an invalid
// sequence in the first kUtf8SniffBytes; nothing is read beyond the bytes
// given.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/exact_buffer.h"
#include "tools/qhost/io/looks_like_utf8.h"

namespace {

bool Looks(const std::string &bytes) {
  ExactBuffer buffer(bytes);
  return qhost::LooksLikeUtf8(buffer.data(), bytes.size());
}

TEST(QhostLooksLikeUtf8, TellsUtf8TextFromCp932) {
  const struct {
    const char *what;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"nothing", "", false},
      {"ASCII alone", "C:\\dir\\file.txt\r\nabc\n", false},
      {"UTF-8 kana and kanji", "C:\\ソフト\\能力.txt\n", true},
      {"UTF-8, two three-byte sequences", "東京\n", true},
      {"UTF-8, one three-byte sequence: too little to tell", "a東\n", false},
      {"UTF-8, a byte-order mark and ASCII",
       "\xEF\xBB\xBF"
       "abc\n",
       true},
      {"UTF-8, four-byte sequences", "\xF0\x9F\x98\x80 \xF0\x9F\x98\x80", true},
      {"UTF-8, two-byte sequences alone", "café crème\n", false},
      {"UTF-8, cut off at the end of the bytes", "ソフト\xE3\x83", true},
      {"CP932 kana: 83 is a continuation byte", "\x83\x5C\x83\x74\x83\x67\n", false},
      {"CP932 kanji", "\x93\xFA\x96\x7B\x8C\xEA\n", false},
      {"CP932 half-width katakana that pair as UTF-8", "\xC3\xA9\xC3\xA9\xC3\xA9\n", false},
      {"CP932 half-width katakana", "\xB6\xC0\xB6\xC5\n", false},
      {"CP932 level-2 kanji that begin valid UTF-8, then kana", "\xE3\x93\x88\x41\x82\xA0\x82\xA2",
       false},
      {"UTF-8 with one CP932 character", "ソフト\x83\x5C", false},
      {"overlong", "東京\xE0\x80\x80", false},
      {"overlong two-byte", "東京\xC0\x80", false},
      {"a surrogate", "東京\xED\xA0\x80", false},
      {"beyond U+10FFFF", "東京\xF4\x90\x80\x80", false},
      {"a byte that is never UTF-8", "東京\xFF", false},
      {"a lead byte without its continuation", "東京\xE3\x41\x42", false},
  };
  for (const auto &c : cases) EXPECT_EQ(Looks(c.bytes), c.utf8) << c.what;
}

// The first kUtf8SniffBytes decide; what follows them is not looked at.
TEST(QhostLooksLikeUtf8, LooksAtTheFirstBytesAlone) {
  std::string head = "東京";
  while (head.size() < qhost::kUtf8SniffBytes) head += 'a';
  head.resize(qhost::kUtf8SniffBytes);
  EXPECT_TRUE(Looks(head + "\x82\xA0"));  // CP932 past the window
  std::string late = "東京";
  while (late.size() < qhost::kUtf8SniffBytes - 2) late += 'a';
  EXPECT_FALSE(Looks(late + "\x82\xA0"));  // CP932 inside it
  // Bytes given count, not bytes beyond them.
  ExactBuffer buffer("東京\x82\xA0");
  EXPECT_TRUE(qhost::LooksLikeUtf8(buffer.data(), 6));
  EXPECT_FALSE(qhost::LooksLikeUtf8(buffer.data(), 8));
}

}  // namespace
