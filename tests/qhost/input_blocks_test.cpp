// The line mode's input, cut into blocks and lines, tested directly: read
// as a stream (a pipe) and as a file's blocks (a memfd, read with pread),
// in blocks of every size from one byte up, so that lines and CRLFs fall
// across block edges, the blocks and their lines give back the input byte
// for byte; a line longer than the limit ends the input; a stream's block
// comes as soon as the input pauses; under AddressSanitizer the bytes after
// a lent line are fenced while it is lent.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/qhost/io/input_blocks.h"
#include "tools/qhost/io/lines.h"

namespace {

using qhost::Block;
using qhost::BlockBuffer;
using qhost::BlockShape;
using qhost::Ending;
using qhost::Line;
using qhost::LineCursor;

std::string Text(const Block &block) {
  return std::string(reinterpret_cast<const char *>(block.text), block.length);
}

// The block's lines, each followed by its ending, with a mark where a line
// holds an LF or a line without an ending has another after it.
std::string Rejoined(const Block &block) {
  std::string joined;
  LineCursor lines(block.text, block.length);
  Line line;
  bool ended = false;  // a line without an ending came
  while (lines.Next(&line)) {
    std::string text(reinterpret_cast<const char *>(line.text), line.length);
    if (ended) joined += "(a line after one without an ending)";
    if (text.find('\n') != std::string::npos) joined += "(an LF inside a line)";
    joined += text + (line.ending == Ending::kLf     ? "\n"
                      : line.ending == Ending::kCrLf ? "\r\n"
                                                     : "");
    ended = line.ending == Ending::kNone;
  }
  return joined;
}

// What a reading gave: the blocks' bytes, their lines rejoined, and what
// ended it.
struct Read {
  std::string bytes, lines;
  Block::After last = Block::After::kMore;
  bool wholeLines = true;  // every block but the last ends with an LF
};

void Took(const Block &block, bool final, Read *read) {
  read->bytes += Text(block);
  read->lines += Rejoined(block);
  if (!final && block.length > 0 && block.text[block.length - 1] != '\n') read->wholeLines = false;
}

// `input` through a pipe, as standard input is read.
Read AsStream(const std::string &input, const BlockShape &shape) {
  Read read;
  int ends[2];
  if (pipe(ends) != 0) return read;
  // The inputs are smaller than a pipe holds.
  if (write(ends[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return read;
  close(ends[1]);
  qhost::StreamBlocks blocks(ends[0], shape);
  BlockBuffer buffer;
  for (;;) {
    Block block = blocks.Next(&buffer);
    read.last = block.after;
    Took(block, block.after != Block::After::kMore, &read);
    if (block.after != Block::After::kMore) break;
  }
  close(ends[0]);
  return read;
}

// `input` as a regular file, its blocks read by index as workers read them.
Read AsFile(const std::string &input, const BlockShape &shape) {
  Read read;
  int fd = memfd_create("input_blocks_test", MFD_CLOEXEC);
  if (fd < 0 || write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    return read;
  const uint64_t count = (input.size() + shape.blockBytes - 1) / shape.blockBytes;
  BlockBuffer buffer;
  read.last = Block::After::kEnd;
  for (uint64_t i = 0; i < count; i++) {
    Block block = qhost::ReadFileBlock(fd, i, i + 1 == count, shape, &buffer);
    Took(block, i + 1 == count || block.after != Block::After::kMore, &read);
    if (block.after == Block::After::kReadError || block.after == Block::After::kTooLong) {
      read.last = block.after;
      break;
    }
  }
  close(fd);
  return read;
}

TEST(QhostInputBlocks, GiveBackEveryByteInBlocksOfAnySize) {
  // Lines of 0 to 150 bytes, LF and CRLF, CRs inside, and none at the end:
  // across the 64-byte steps of the line search too.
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
    for (size_t bytes = 1; bytes <= input.size() + 2; bytes++) {
      BlockShape shape;
      shape.blockBytes = bytes;
      for (const Read &read : {AsStream(input, shape), AsFile(input, shape)}) {
        EXPECT_EQ(read.bytes, input) << bytes;
        EXPECT_EQ(read.lines, input) << bytes;
        EXPECT_TRUE(read.wholeLines) << bytes;
        EXPECT_EQ(read.last, Block::After::kEnd) << bytes;
      }
    }
  }
}

// Block i of a file holds the lines that begin in [i B, (i + 1) B): a long
// line leaves the blocks it runs through empty.
TEST(QhostInputBlocks, CutAFileAtTheFirstLineStartAfterEachEdge) {
  const std::string input = "ab\ncdefghij\nk\n";  // lines begin at 0, 3 and 12
  BlockShape shape;
  shape.blockBytes = 4;
  int fd = memfd_create("input_blocks_test", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  BlockBuffer buffer;
  const char *const want[] = {"ab\ncdefghij\n", "", "", "k\n"};
  for (uint64_t i = 0; i < 4; i++)
    EXPECT_EQ(Text(qhost::ReadFileBlock(fd, i, i == 3, shape, &buffer)), want[i]) << i;
  close(fd);
}

TEST(QhostInputBlocks, StopAtALineLongerThanTheLimit) {
  const struct {
    std::string input, read;  // what comes before the reading stops
    Block::After last;
  } cases[] = {
      {"abc\nab\r\nabcd\nx\n", "abc\nab\r\n", Block::After::kTooLong},
      {"abc\r\n", "abc\r\n", Block::After::kEnd},  // the CRLF is not the line's
      {"abc", "abc", Block::After::kEnd},
      {"abcd", "", Block::After::kTooLong},
      {"abc\r", "", Block::After::kTooLong},  // a CR at the end is the line's
  };
  for (const auto &c : cases) {
    for (size_t bytes = 1; bytes <= c.input.size() + 1; bytes++) {
      BlockShape shape;
      shape.blockBytes = bytes;
      shape.maxLine = 3;
      for (const Read &read : {AsStream(c.input, shape), AsFile(c.input, shape)}) {
        EXPECT_EQ(read.bytes, c.read) << c.input << " " << bytes;
        EXPECT_EQ(read.last, c.last) << c.input << " " << bytes;
      }
    }
  }
}

// Lines typed at a terminal, or sent now and then down a pipe, are a block
// as soon as they come, not once a block's worth has come.
TEST(QhostInputBlocks, HandAStreamsLinesOnWhenTheInputPauses) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  qhost::StreamBlocks blocks(ends[0], BlockShape{});
  BlockBuffer buffer;
  ASSERT_EQ(write(ends[1], "one\ntw", 6), 6);
  Block first = blocks.Next(&buffer);
  EXPECT_EQ(Text(first), "one\n");
  EXPECT_EQ(first.after, Block::After::kMore);
  ASSERT_EQ(write(ends[1], "o\n", 2), 2);
  close(ends[1]);
  Block second = blocks.Next(&buffer);
  EXPECT_EQ(Text(second), "two\n");
  EXPECT_EQ(blocks.Next(&buffer).after, Block::After::kEnd);
  close(ends[0]);
}

#ifdef QP_ADDRESS_SANITIZER
TEST(QhostInputBlocks, FenceTheBytesAfterALentLine) {
  // The first byte before the text; bytes read after the block's lines.
  const std::string input = "?first line\nsecond\n" + std::string(64, 'x');
  auto *text = reinterpret_cast<const unsigned char *>(input.data()) + 1;
  LineCursor lines(text, 18, input.size() - 1);
  Line line;
  HostStringRecord record;
  ASSERT_TRUE(lines.Next(&line));
  lines.Lend(line, &record);
  EXPECT_EQ(record.buffer + 1, line.text);
  EXPECT_EQ(__asan_region_is_poisoned(const_cast<unsigned char *>(line.text), line.length),
            nullptr);
  for (size_t after = 0; after < 8; after++)
    EXPECT_TRUE(__asan_address_is_poisoned(line.text + line.length + after)) << after;
  ASSERT_TRUE(lines.Next(&line));  // lowers the fence
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(line.text), line.length), "second");
  EXPECT_FALSE(__asan_address_is_poisoned(line.text - 1));
  // The last line's fence runs past the block into the bytes read after it.
  lines.Lend(line, &record);
  for (size_t after = 0; after < 8; after++)
    EXPECT_TRUE(__asan_address_is_poisoned(line.text + line.length + after)) << after;
  lines.Unfence();
  EXPECT_FALSE(__asan_address_is_poisoned(line.text + line.length));
}
#endif

}  // namespace
