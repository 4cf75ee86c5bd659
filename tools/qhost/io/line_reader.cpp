#include "tools/qhost/io/line_reader.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

namespace qhost {

LineReader::LineReader(int fd, size_t blockBytes, size_t maxLine)
    : fd_(fd), maxLine_(std::min(maxLine, kMaxLine)), capacity_(std::max<size_t>(blockBytes, 1)) {
  block_ = static_cast<unsigned char *>(malloc(capacity_ + 1));
}

LineReader::~LineReader() {
  fence_.Lower();
  free(block_);
}

bool LineReader::Fill() {
  // Room after the bytes not yet taken: they move to the block's start, and
  // the block doubles when they fill it.  The too-long test in Next comes
  // first, so that the block never grows beyond maxLine_ + 2 (a longest
  // line and its CRLF).
  if (begin_ > 1) {
    memmove(block_ + 1, block_ + begin_, end_ - begin_);
    scanned_ -= begin_ - 1;
    end_ -= begin_ - 1;
    begin_ = 1;
  }
  if (end_ == capacity_ + 1) {
    size_t most = maxLine_ + 2;
    size_t grown = capacity_ > most / 2 ? most : capacity_ * 2;
    auto *larger = static_cast<unsigned char *>(realloc(block_, grown + 1));
    if (!larger) {
      error_ = ENOMEM;
      return false;
    }
    block_ = larger;
    capacity_ = grown;
  }
  ssize_t n;
  do {
    n = read(fd_, block_ + end_, capacity_ + 1 - end_);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    error_ = errno;
    return false;
  }
  if (n == 0) atEnd_ = true;
  end_ += static_cast<size_t>(n);
  return true;
}

LineReader::Status LineReader::Find(Line *line) {
  if (status_ != Status::kLine) return Status::kEnd;
  if (!block_) {
    error_ = ENOMEM;
    return status_ = Status::kReadError;
  }
  // Each pass looks for an LF in the bytes read but not yet scanned, and
  // reads more when there is none; so every byte is scanned once.
  for (;;) {
    size_t at = 0;
    if (NextLfInChunks(&at)) return Cut(at, line);
    if (const void *lf = memchr(block_ + scanned_, '\n', end_ - scanned_)) {
      at = static_cast<size_t>(static_cast<const unsigned char *>(lf) - block_);
      scanned_ = at + 1;
      return Cut(at, line);
    }
    scanned_ = end_;
    // The bytes not yet taken, without an ending so far: a CR at their end
    // may yet begin a CRLF.
    size_t length = end_ - begin_;
    if (length > maxLine_ + 1 || (atEnd_ && length > maxLine_)) return status_ = Status::kTooLong;
    if (atEnd_ && length > 0) {
      line->text = block_ + begin_;
      line->length = length;
      line->ending = Ending::kNone;
      begin_ = end_;
      return Status::kLine;
    }
    if (atEnd_) return status_ = Status::kEnd;
    if (!Fill()) return status_ = Status::kReadError;
  }
}

}  // namespace qhost
