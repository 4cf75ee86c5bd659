// qhost's line reader, tested directly: in blocks of every size from one
// byte up, so that lines and CRLFs fall across block ends and the block
// grows, its lines and their endings give back the input byte for byte; a
// line longer than the limit ends the reading; under AddressSanitizer the
// bytes after a lent line are fenced while it is lent.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/qhost/io/line_reader.h"

namespace {

using qhost::Ending;
using qhost::Line;
using qhost::LineReader;

// Reads `input` through a pipe in blocks of `block` bytes, with lines of
// up to `maxLine` bytes.  The lines, each followed by its ending, and the
// status that ended them.
std::string Rejoined(const std::string &input, size_t block, size_t maxLine,
                     LineReader::Status *last) {
  int ends[2];
  if (pipe(ends) != 0) return "(no pipe)";
  // The inputs are smaller than a pipe holds.
  if (write(ends[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    return "(not written)";
  close(ends[1]);
  std::string joined;
  {
    LineReader reader(ends[0], block, maxLine);
    Line line;
    bool ended = false;  // a line without an ending came
    while ((*last = reader.Next(&line)) == LineReader::Status::kLine) {
      if (ended) joined += "(a line after one without an ending)";
      joined.append(reinterpret_cast<const char *>(line.text), line.length);
      if (std::string(reinterpret_cast<const char *>(line.text), line.length).find('\n') !=
          std::string::npos)
        joined += "(an LF inside a line)";
      joined += line.ending == Ending::kLf ? "\n" : line.ending == Ending::kCrLf ? "\r\n" : "";
      ended = line.ending == Ending::kNone;
    }
  }
  close(ends[0]);
  return joined;
}

TEST(QhostLines, GiveBackEveryByteInBlocksOfAnySize) {
  // Lines of 0 to 150 bytes, LF and CRLF, CRs inside, and none at the end:
  // across the reader's 64-byte steps too.
  std::string mixed;
  for (size_t n = 0; n <= 150; n += 7) {
    mixed += std::string(n, static_cast<char>('a' + n % 26));
    mixed += n % 3 == 0 ? "\r\n" : n % 3 == 1 ? "\r\r\n" : "\n";
  }
  const std::string inputs[] = {"",         "\n",
                                "\r",       "\r\n",
                                "a",        "a\r",
                                "\n\n\r\n", std::string("x\0y\n\x82\r\n\x82", 9),
                                mixed,      mixed + "tail\r"};
  for (const std::string &input : inputs) {
    for (size_t block = 1; block <= input.size() + 2; block++) {
      LineReader::Status last;
      EXPECT_EQ(Rejoined(input, block, LineReader::kMaxLine, &last), input) << block;
      EXPECT_EQ(last, LineReader::Status::kEnd) << block;
    }
  }
}

TEST(QhostLines, StopAtALineLongerThanTheLimit) {
  const struct {
    std::string input, read;  // what comes before the reading stops
    LineReader::Status last;
  } cases[] = {
      {"abc\nab\r\nabcd\nx\n", "abc\nab\r\n", LineReader::Status::kTooLong},
      {"abc\r\n", "abc\r\n", LineReader::Status::kEnd},  // the CRLF is not the line's
      {"abc", "abc", LineReader::Status::kEnd},
      {"abcd", "", LineReader::Status::kTooLong},
      {"abc\r", "", LineReader::Status::kTooLong},  // a CR at the end is the line's
  };
  for (const auto &c : cases) {
    for (size_t block = 1; block <= c.input.size() + 1; block++) {
      LineReader::Status last;
      EXPECT_EQ(Rejoined(c.input, block, 3, &last), c.read) << c.input << " " << block;
      EXPECT_EQ(last, c.last) << c.input << " " << block;
    }
  }
}

// After the first line, the reader shows the input's first bytes as read:
// the first line and its ending at least, and all of the first read.
TEST(QhostLines, ShowTheFirstBytesAfterTheFirstLine) {
  const std::string input = "ab\r\ncdefgh\ni";
  for (size_t block = 1; block <= input.size() + 1; block++) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(ends[1]);
    {
      LineReader reader(ends[0], block);
      Line line;
      ASSERT_EQ(reader.Next(&line), LineReader::Status::kLine);
      const unsigned char *head = nullptr;
      const size_t n = reader.Head(&head);
      EXPECT_GE(n, std::max<size_t>(4, std::min(block, input.size()))) << block;
      EXPECT_EQ(std::string(reinterpret_cast<const char *>(head), n), input.substr(0, n)) << block;
    }
    close(ends[0]);
  }
}

#ifdef QHOST_FENCE
TEST(QhostLines, FenceTheBytesAfterALentLine) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string input = "first line\nsecond\n";
  ASSERT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(ends[1]);
  LineReader reader(ends[0]);
  Line line;
  HostStringRecord record;
  ASSERT_EQ(reader.Next(&line), LineReader::Status::kLine);
  reader.Lend(line, &record);
  EXPECT_EQ(record.buffer + 1, line.text);
  EXPECT_EQ(__asan_region_is_poisoned(const_cast<unsigned char *>(line.text), line.length),
            nullptr);
  for (size_t after = 0; after < 8; after++)
    EXPECT_TRUE(__asan_address_is_poisoned(line.text + line.length + after)) << after;
  ASSERT_EQ(reader.Next(&line), LineReader::Status::kLine);  // lowers the fence
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(line.text), line.length), "second");
  EXPECT_FALSE(__asan_address_is_poisoned(line.text - 1));
  close(ends[0]);
}
#endif

}  // namespace
