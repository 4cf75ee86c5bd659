// The line mode's input cut into blocks of whole lines, which workers read
// and answer apart and at once (modes/line_jobs.h) and which, in order, are
// the input's bytes, every one.  A cut falls only right after an LF: in
// Shift_JIS 0x0A is never a second byte, so no character is divided, and a
// CRLF stays whole.
//
// A regular file is read with pread, each block by the worker that answers
// it: block i holds the lines that begin at the offsets [i B, (i + 1) B) of
// B = blockBytes (the first line start at or after i B up to the first at or
// after (i + 1) B), so that each worker finds its block's ends by itself; a
// line longer than B leaves the blocks it runs through empty, and the file's
// last block reads on to its end.  Any other input (standard input, a pipe,
// a terminal) is read in turn (StreamBlocks), a block ending after the last
// LF read once B bytes are read, or as soon as the input has nothing more
// to give at the moment, so that lines typed at a terminal are answered as
// they come.
//
// A line longer than maxLine (a host string's most, 2^31 - 1 bytes, or
// less in tests) ends the block before it, and the file there; so does an
// error of the read, after the whole lines read before it.
#ifndef TOOLS_QHOST_IO_INPUT_BLOCKS_H
#define TOOLS_QHOST_IO_INPUT_BLOCKS_H

#include <stddef.h>
#include <stdint.h>

namespace qhost {

// The room a block is read into.  bytes[0] is the byte before the block's
// first line (its record's buffer byte); the block follows.
class BlockBuffer {
 public:
  BlockBuffer() = default;
  ~BlockBuffer();
  BlockBuffer(const BlockBuffer &) = delete;
  BlockBuffer &operator=(const BlockBuffer &) = delete;

  // Room for `n` bytes after bytes[0], what was there kept; false when the
  // C heap has none.
  bool Reserve(size_t n);
  unsigned char *bytes() const { return bytes_; }
  size_t capacity() const { return capacity_; }

 private:
  unsigned char *bytes_ = nullptr;
  size_t capacity_ = 0;
};

struct Block {
  // The block's lines, each with its ending; text[-1] is readable, and so
  // are the `more` bytes read after them: with the lines, the input as far
  // as it was read.
  const unsigned char *text = nullptr;
  size_t length = 0, more = 0;
  // What follows the lines: more of the file (kMore), nothing (kEnd), a
  // read that failed (kReadError, errno in `error`) or a line longer than
  // the limit (kTooLong); the file is read no further after any but kMore.
  enum class After { kMore, kEnd, kReadError, kTooLong } after = After::kMore;
  int error = 0;
};

struct BlockShape {
  static constexpr size_t kDefaultBytes = size_t{4} << 20;
  static constexpr size_t kMaxLine = INT32_MAX;  // the longest line a host string holds
  size_t blockBytes = kDefaultBytes;             // B, at least 1
  size_t maxLine = kMaxLine;                     // at most kMaxLine
};

// Block `index` of the regular file `fd`, read with pread into `buffer`;
// with `toEnd` (the file's last block, by its size when it was opened) it
// holds every line from its first on, as far as the file goes now.
Block ReadFileBlock(int fd, uint64_t index, bool toEnd, const BlockShape &shape,
                    BlockBuffer *buffer);

// Any input, read in turn from its current position.
class StreamBlocks {
 public:
  // `wake`, when not -1, is a descriptor that another thread makes readable
  // to end the reading: every read then fails with ECANCELED, even one that
  // waits for the input.
  StreamBlocks(int fd, const BlockShape &shape, int wake = -1)
      : fd_(fd), wake_(wake), shape_(shape) {}
  ~StreamBlocks();
  StreamBlocks(const StreamBlocks &) = delete;
  StreamBlocks &operator=(const StreamBlocks &) = delete;

  // The next block, read into `buffer`; after one whose `after` is not
  // kMore, an empty block that says kEnd.
  Block Next(BlockBuffer *buffer);

 private:
  int fd_, wake_;
  BlockShape shape_;
  // The bytes read after the last block's cut: the start of its next line.
  unsigned char *carry_ = nullptr;
  size_t carried_ = 0, carryRoom_ = 0;
  bool done_ = false;
};

}  // namespace qhost

#endif
