#include "tools/qhost/io/input_blocks.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

namespace qhost {

BlockBuffer::~BlockBuffer() { free(bytes_); }

bool BlockBuffer::Reserve(size_t n) {
  if (bytes_ && n <= capacity_) return true;
  size_t grown = std::max(n, capacity_ + capacity_ / 2);
  auto *larger = static_cast<unsigned char *>(realloc(bytes_, grown + 1));
  if (!larger) return false;
  bytes_ = larger;
  capacity_ = grown;
  return true;
}

namespace {

// The first read past a block's nominal end, for its last line: most lines
// end within it.  Each further read is twice the one before.
constexpr size_t kLookAhead = size_t{4} << 10;

// One block as it is read: data[0, have) read so far, data = bytes() + 1.
// A file is read with pread from `offset` (data[0]'s offset in the file), a
// stream with read where it stands.
class Filling {
 public:
  Filling(int fd, bool positioned, uint64_t offset, BlockBuffer *buffer, int wake = -1)
      : fd_(fd), positioned_(positioned), offset_(offset), wake_(wake), buffer_(*buffer) {}

  unsigned char *data() const { return buffer_.bytes() + 1; }
  bool buffered() const { return buffer_.bytes() != nullptr; }
  size_t have() const { return have_; }
  bool ended() const { return ended_; }
  int error() const { return error_; }

  // Room for n bytes after those read; false (ENOMEM) when there is none.
  bool Reserve(size_t n) {
    if (buffer_.Reserve(have_ + n)) return true;
    error_ = ENOMEM;
    return false;
  }
  // Bytes read before, placed first.
  bool Put(const unsigned char *bytes, size_t n) {
    if (!Reserve(n)) return false;
    if (n) memcpy(data() + have_, bytes, n);
    have_ += n;
    return true;
  }
  // Reads up to `n` more bytes: a file all of them but past its end, a
  // stream what it has.  False on an error (error()).
  bool More(size_t n) {
    if (!Reserve(n)) return false;
    while (n > 0) {
      if (wake_ >= 0 && Woken()) {
        error_ = ECANCELED;
        return false;
      }
      ssize_t got = positioned_ ? pread(fd_, data() + have_, n, static_cast<off_t>(offset_ + have_))
                                : read(fd_, data() + have_, n);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error_ = errno;
        return false;
      }
      if (got == 0) {
        ended_ = true;
        break;
      }
      have_ += static_cast<size_t>(got);
      n -= static_cast<size_t>(got);
      if (!positioned_) break;
    }
    return true;
  }

 private:
  // Waits until the input or `wake_` is readable: true for wake_.
  bool Woken() const {
    pollfd ready[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    while (poll(ready, 2, -1) < 0 && errno == EINTR) {
    }
    return ready[1].revents != 0;
  }

  int fd_;
  bool positioned_;
  uint64_t offset_;
  int wake_;
  BlockBuffer &buffer_;
  size_t have_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

size_t Offset(const unsigned char *data, const void *at) {
  return static_cast<size_t>(static_cast<const unsigned char *>(at) - data);
}

// The length of the line [begin, lf), its CR of a CRLF left out.
size_t LineLength(const unsigned char *data, size_t begin, size_t lf) {
  return lf > begin && data[lf - 1] == '\r' ? lf - 1 - begin : lf - begin;
}

// Whether the line [lineStart, have) without an LF so far, a CR at its end
// perhaps to be the CRLF's, is already longer than maxLine.
bool TooLongSoFar(const Filling &filling, size_t lineStart, size_t maxLine) {
  return filling.have() - lineStart > maxLine + (filling.ended() ? 0 : 1);
}

// Reads on until the line that begins at lineStart ends: at an LF at or
// after `from` (lineStart <= from, no LF in between) or at the input's end.
// Gives the block's end, past that LF or at the end; or lineStart, with
// `*after` saying why the line is not the block's: too long, or a read
// failed.
size_t FinishLastLine(Filling *filling, size_t lineStart, size_t from, size_t maxLine,
                      Block::After *after) {
  for (size_t step = kLookAhead;; step = std::min(2 * step, size_t{64} << 20)) {
    const unsigned char *data = filling->data();
    if (from < filling->have()) {
      if (const void *lf = memchr(data + from, '\n', filling->have() - from)) {
        if (LineLength(data, lineStart, Offset(data, lf)) > maxLine) break;
        return Offset(data, lf) + 1;
      }
      from = filling->have();
    }
    if (TooLongSoFar(*filling, lineStart, maxLine)) break;
    if (filling->ended()) {
      *after = Block::After::kEnd;
      return filling->have();
    }
    if (!filling->More(step)) {
      *after = Block::After::kReadError;
      return lineStart;
    }
  }
  *after = Block::After::kTooLong;
  return lineStart;
}

// The lines of data[first, end) as far as each is at most maxLine bytes
// long; `*after` becomes kTooLong at the first longer one.  Only a block
// longer than maxLine may hold one, so the others are not looked at.
size_t WholeLines(const unsigned char *data, size_t first, size_t end, size_t maxLine,
                  Block::After *after) {
  if (end - first <= maxLine) return end;
  for (size_t begin = first; begin < end;) {
    const void *lf = memchr(data + begin, '\n', end - begin);
    size_t at = lf ? Offset(data, lf) : end;
    if ((lf ? LineLength(data, begin, at) : at - begin) > maxLine) {
      *after = Block::After::kTooLong;
      return begin;
    }
    begin = at + 1;
  }
  return end;
}

Block Made(const Filling &filling, size_t first, size_t end, Block::After after) {
  Block block;
  if (filling.buffered()) block.text = filling.data() + first;
  block.length = end - first;
  block.more = filling.have() - end;
  block.after = after;
  if (after == Block::After::kReadError) block.error = filling.error();
  return block;
}

// Whether a read of `fd` would give bytes now (or the end) without waiting.
bool Ready(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, 0) != 0;  // an error too: the read will tell
}

}  // namespace

Block ReadFileBlock(int fd, uint64_t index, bool toEnd, const BlockShape &shape,
                    BlockBuffer *buffer) {
  const size_t bytes = shape.blockBytes;
  // data[0] is the byte before the nominal start, an LF when a line begins
  // there; for the first block, the file's first byte.
  const size_t lead = index > 0 ? 1 : 0;
  Filling filling(fd, true, index * bytes - lead, buffer);
  if (!filling.More(lead + bytes + kLookAhead))
    return Made(filling, 0, 0, Block::After::kReadError);
  const unsigned char *data = filling.data();
  size_t first = 0;  // the first line start at or after the nominal start
  if (index > 0) {
    const void *lf = memchr(data, '\n', std::min(filling.have(), bytes));
    if (!lf)  // every line here began before the nominal start: none is this block's
      return Made(filling, 0, 0, filling.ended() ? Block::After::kEnd : Block::After::kMore);
    first = Offset(data, lf) + 1;
  }
  Block::After after = Block::After::kMore;
  size_t end;
  if (toEnd) {
    // On to the file's end, unless its last line so far is too long
    // already (WholeLines below then ends the block before it).
    for (size_t lineStart = first, scanned = first; !filling.ended();) {
      data = filling.data();
      if (const void *lf = memrchr(data + scanned, '\n', filling.have() - scanned))
        lineStart = Offset(data, lf) + 1;
      scanned = filling.have();
      if (TooLongSoFar(filling, lineStart, shape.maxLine)) break;
      if (!filling.More(std::max(filling.have(), bytes)))
        return Made(filling, first, lineStart, Block::After::kReadError);
    }
    after = Block::After::kEnd;
    end = filling.have();
    data = filling.data();
  } else {
    // The last line holds the nominal end's byte before, or the file's
    // last byte when the file ends before that; it is read to its end.
    const size_t from = std::min(lead + bytes - 1, filling.have());
    size_t lineStart = first;
    if (const void *lf = memrchr(data + first, '\n', from - first))
      lineStart = Offset(data, lf) + 1;
    end = FinishLastLine(&filling, lineStart, from, shape.maxLine, &after);
    data = filling.data();
  }
  end = WholeLines(data, first, end, shape.maxLine, &after);
  return Made(filling, first, end, after);
}

StreamBlocks::~StreamBlocks() { free(carry_); }

Block StreamBlocks::Next(BlockBuffer *buffer) {
  Filling filling(fd_, false, 0, buffer, wake_);
  if (!filling.Reserve(std::max(carried_, shape_.blockBytes)))
    return Made(filling, 0, 0, Block::After::kReadError);
  if (done_) return Made(filling, 0, 0, Block::After::kEnd);
  filling.Put(carry_, carried_);
  const size_t none = SIZE_MAX;
  size_t lastLf = none, scanned = 0;
  Block::After after = Block::After::kMore;
  for (size_t step = kLookAhead;;) {
    const unsigned char *data = filling.data();
    if (filling.have() > scanned) {
      if (const void *lf = memrchr(data + scanned, '\n', filling.have() - scanned))
        lastLf = Offset(data, lf);
      scanned = filling.have();
    }
    const size_t lineStart = lastLf == none ? 0 : lastLf + 1;
    if (filling.ended()) {
      after = TooLongSoFar(filling, lineStart, shape_.maxLine) ? Block::After::kTooLong
                                                               : Block::After::kEnd;
      break;
    }
    if (TooLongSoFar(filling, lineStart, shape_.maxLine)) {
      after = Block::After::kTooLong;
      break;
    }
    // Full, or all the input has for now: the block ends after its last LF.
    if (lastLf != none && (filling.have() >= shape_.blockBytes || !Ready(fd_))) break;
    size_t want = filling.have() < shape_.blockBytes ? shape_.blockBytes - filling.have() : step;
    if (filling.have() >= shape_.blockBytes) step = std::min(2 * step, size_t{64} << 20);
    if (!filling.More(want)) {
      after = Block::After::kReadError;
      break;
    }
  }
  const size_t lineStart = lastLf == none ? 0 : lastLf + 1;
  size_t end = after == Block::After::kEnd ? filling.have() : lineStart;
  // What follows the cut is the next block's first.
  carried_ = 0;
  if (after == Block::After::kMore) {
    size_t rest = filling.have() - end;
    if (rest > carryRoom_) {
      auto *larger = static_cast<unsigned char *>(realloc(carry_, rest));
      if (!larger) {
        Block block = Made(filling, 0, end, Block::After::kReadError);
        block.error = ENOMEM;
        done_ = true;
        return block;
      }
      carry_ = larger;
      carryRoom_ = rest;
    }
    if (rest) memcpy(carry_, filling.data() + end, rest);
    carried_ = rest;
  }
  end = WholeLines(filling.data(), 0, end, shape_.maxLine, &after);
  done_ = after != Block::After::kMore;
  return Made(filling, 0, end, after);
}

}  // namespace qhost
