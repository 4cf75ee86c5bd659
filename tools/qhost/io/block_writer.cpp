/*
 * Gathers output in a block from malloc and sends it to a file descriptor, or to a drain's take
 * when one is set. Flush does the sending; a drain may refuse, and the bytes then stay, so Room
 * and AppendLarge grow the block if it is still too full. After a write error state_ leaves kOpen
 * and further bytes for the descriptor are dropped.
 */
#include "tools/qhost/io/block_writer.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace qhost {

BlockWriter::BlockWriter(int fd) : fd_(fd), block_(static_cast<char *>(malloc(kBlockBytes))) {
  if (!block_) abort();
}

BlockWriter::BlockWriter(Drain drain, size_t blockBytes)
    : drain_(drain), block_(static_cast<char *>(malloc(blockBytes))), capacity_(blockBytes) {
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
  if (drain_.take) {
    if (used_ && drain_.take(drain_.context, block_, used_, used_)) used_ = 0;
    return;
  }
  Write(block_, used_);
  used_ = 0;
}

void BlockWriter::WriteThrough(const char *bytes, size_t n) {
  Flush();
  Write(bytes, n);
}

void BlockWriter::Close() {
  Flush();
  if (fd_ < 0) return;
  int closed = close(fd_);
  // An earlier error is kept, and EBADF is no failure when nothing was to be written.
  if (closed != 0 && state_ == State::kOpen && (errno != EBADF || wrote_)) {
    error_ = errno;
    state_ = State::kFailed;
  }
  fd_ = -1;
}

// The caller owns the block it gets, while next becomes this object's: it must come from malloc,
// as realloc and free are used on it.
char *BlockWriter::Hand(char *next, size_t nextCapacity, size_t *used, size_t *capacity) {
  char *given = block_;
  *used = used_;
  *capacity = capacity_;
  if (!next) {
    next = static_cast<char *>(malloc(kBlockBytes));
    if (!next) abort();
    nextCapacity = kBlockBytes;
  }
  block_ = next;
  capacity_ = nextCapacity;
  used_ = 0;
  return given;
}

void BlockWriter::Room(size_t n) {
  Flush();
  if (n > capacity_ - used_) Grow(n);
}

void BlockWriter::Grow(size_t n) {
  // Doubles, or takes just what is needed if that is more: capacity 8, used 6 and n 20 give 26.
  size_t grown = capacity_ * 2 > used_ + n ? capacity_ * 2 : used_ + n;
  auto *larger = static_cast<char *>(realloc(block_, grown));
  if (!larger) abort();
  block_ = larger;
  capacity_ = grown;
}

void BlockWriter::AppendLarge(const void *bytes, size_t n) {
  Flush();
  // A large piece goes as it is, when nothing is left before it.
  if (n >= capacity_ && used_ == 0) {
    if (!drain_.take) return Write(static_cast<const char *>(bytes), n);
    // A drain that refuses leaves the piece to be copied into the block below.
    if (drain_.take(drain_.context, static_cast<const char *>(bytes), n, n)) return;
  }
  if (n > capacity_ - used_) Grow(n);
  memcpy(block_ + used_, bytes, n);
  used_ += n;
}

void BlockWriter::AppendDecimal(int32_t value) {
  char digits[12];  // "-2147483648"
  char *end = digits + sizeof digits, *p = end;
  // In 64 bits, where the negation of INT32_MIN fits.
  int64_t v = value;
  uint64_t magnitude = static_cast<uint64_t>(v < 0 ? -v : v);
  // Runs once even for 0, which has to give one digit.
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (v < 0) *--p = '-';
  Append(p, static_cast<size_t>(end - p));
}

}  // namespace qhost
