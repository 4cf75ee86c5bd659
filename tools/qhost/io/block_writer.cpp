#include "tools/qhost/io/block_writer.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace qhost {

BlockWriter::BlockWriter(int fd) : fd_(fd), block_(static_cast<char *>(malloc(kBlockBytes))) {
  if (!block_) abort();
}

BlockWriter::~BlockWriter() { free(block_); }

void BlockWriter::Write(const char *bytes, size_t n) {
  wrote_ = wrote_ || n > 0;
  while (n > 0 && state_ == State::kOpen) {
    ssize_t done = write(fd_, bytes, n);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) {
      error_ = errno;
      state_ = errno == EPIPE ? State::kClosed : State::kFailed;
      return;
    }
    bytes += done;
    n -= static_cast<size_t>(done);
  }
}

void BlockWriter::Flush() {
  Write(block_, used_);
  used_ = 0;
}

void BlockWriter::Close() {
  Flush();
  if (fd_ < 0) return;
  int closed = close(fd_);
  if (closed != 0 && state_ == State::kOpen && (errno != EBADF || wrote_)) {
    error_ = errno;
    state_ = State::kFailed;
  }
  fd_ = -1;
}

void BlockWriter::Append(const void *bytes, size_t n) {
  if (n == 0) return;
  if (n > kBlockBytes - used_) {
    Flush();
    if (n >= kBlockBytes) return Write(static_cast<const char *>(bytes), n);
  }
  memcpy(block_ + used_, bytes, n);
  used_ += n;
}

void BlockWriter::AppendDecimal(int32_t value) {
  char digits[12];  // "-2147483648"
  char *end = digits + sizeof digits, *p = end;
  // In 64 bits, where the negation of INT32_MIN fits.
  int64_t v = value;
  uint64_t magnitude = static_cast<uint64_t>(v < 0 ? -v : v);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (v < 0) *--p = '-';
  Append(p, static_cast<size_t>(end - p));
}

}  // namespace qhost
