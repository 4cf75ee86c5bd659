// Output gathered into a large block and written with write(2) when the
// block is full, at Flush, or at once for a piece larger than the block.
//
// qhost writes all its output through one: answers, transcripts, lists and
// its help.  A write that fails stops all later ones.  A reader that went
// away (EPIPE, when SIGPIPE is ignored; otherwise the signal ends the process
// first, as it ends cat or grep) is kClosed, which qhost takes as the end,
// quietly; any other error is kFailed, with its errno.  Close reports the
// errors that a file system gives only when the file is closed.
#ifndef TOOLS_QHOST_IO_BLOCK_WRITER_H
#define TOOLS_QHOST_IO_BLOCK_WRITER_H

#include <stddef.h>
#include <stdint.h>

namespace qhost {

class BlockWriter {
 public:
  static constexpr size_t kBlockBytes = size_t{1} << 20;

  explicit BlockWriter(int fd);
  ~BlockWriter();  // frees the block; what Flush did not write is dropped
  BlockWriter(const BlockWriter &) = delete;
  BlockWriter &operator=(const BlockWriter &) = delete;

  void Append(const void *bytes, size_t n);
  void Append(char c) {
    if (used_ == kBlockBytes) Flush();
    block_[used_++] = c;
  }
  void AppendDecimal(int32_t value);
  void Flush();
  // Flushes and closes the descriptor; nothing is written after it.  A
  // descriptor that was never open (EBADF) fails it only when something was
  // to be written.
  void Close();

  enum class State { kOpen, kClosed, kFailed };
  State state() const { return state_; }
  int error() const { return error_; }  // kFailed: the errno
  int fd() const { return fd_; }

 private:
  void Write(const char *bytes, size_t n);

  int fd_;
  char *block_;
  size_t used_ = 0;
  bool wrote_ = false;  // something was handed to write(2)
  State state_ = State::kOpen;
  int error_ = 0;
};

}  // namespace qhost

#endif
