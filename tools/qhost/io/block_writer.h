// Output gathered into a large block and written with write(2) when the
// block is full, at Flush, or at once for a piece larger than the block.
//
// qhost writes all its output through one: answers, transcripts, lists and
// its help.  A write that fails stops all later ones.  A reader that went
// away (EPIPE, when SIGPIPE is ignored; otherwise the signal ends the process
// first, as it ends cat or grep) is kClosed, which qhost takes as the end,
// quietly; any other error is kFailed, with its errno.  Close reports the
// errors that a file system gives only when the file is closed.
//
// A writer may instead hand its blocks to a Drain (the line mode's workers,
// each answering a block of lines that is written only in its turn,
// modes/line_jobs.h): the drain takes what is flushed, or leaves it in the
// writer, whose block then grows to hold more.
#ifndef TOOLS_QHOST_IO_BLOCK_WRITER_H
#define TOOLS_QHOST_IO_BLOCK_WRITER_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace qhost {

// Takes bytes[0, n) that a writer flushes (or a piece too large for its
// block, with nothing before it in the block) and gives true; or gives false
// to leave them with the writer, which then holds `held` bytes.
struct Drain {
  bool (*take)(void *context, const char *bytes, size_t n, size_t held);
  void *context;
};

class BlockWriter {
 public:
  static constexpr size_t kBlockBytes = size_t{1} << 20;

  explicit BlockWriter(int fd);
  // A drain's writer starts with a block of `blockBytes`: room for what it
  // is to hold before it grows.
  explicit BlockWriter(Drain drain, size_t blockBytes = kBlockBytes);
  ~BlockWriter();  // frees the block; what Flush did not write is dropped
  BlockWriter(const BlockWriter &) = delete;
  BlockWriter &operator=(const BlockWriter &) = delete;

  // Inline while the piece fits the block: most are a line's few bytes.
  void Append(const void *bytes, size_t n) {
    if (n == 0) return;  // bytes may be null then
    if (n > capacity_ - used_) return AppendLarge(bytes, n);
    memcpy(block_ + used_, bytes, n);
    used_ += n;
  }
  void Append(char c) {
    if (used_ == capacity_) Room(1);
    block_[used_++] = c;
  }
  void AppendDecimal(int32_t value);
  void Flush();
  // Flushes and closes the descriptor; nothing is written after it.  A
  // descriptor that was never open (EBADF) fails it only when something was
  // to be written.
  void Close();

  // Room for n bytes at end(), the byte before it being output already,
  // for a text to be made right there and then taken with Commit (nothing
  // else may be appended in between); null when there is none without a
  // new block.
  char *RoomAtEnd(size_t n) {
    if (n > capacity_ - used_) Flush();
    return used_ > 0 && n <= capacity_ - used_ ? block_ + used_ : nullptr;
  }
  const char *end() const { return block_ + used_; }
  void Commit(size_t n) { used_ += n; }

  // Writes bytes[0, n) at once, after what the block holds: for a writer on
  // a descriptor, which drains hand their blocks to.
  void WriteThrough(const char *bytes, size_t n);

  // The bytes held and not yet flushed, for a drain's writer; Forget drops
  // them, once they were written elsewhere.
  const char *held() const { return block_; }
  size_t used() const { return used_; }
  void Forget() { used_ = 0; }
  // Gives away the block with the bytes held (*used of them, in *capacity
  // bytes, to be freed with free) and goes on in `next` (`nextCapacity`
  // bytes from malloc), or in a new block when next is null.
  char *Hand(char *next, size_t nextCapacity, size_t *used, size_t *capacity);

  enum class State { kOpen, kClosed, kFailed };
  State state() const { return state_; }
  int error() const { return error_; }  // kFailed: the errno
  int fd() const { return fd_; }

 private:
  void Write(const char *bytes, size_t n);
  void AppendLarge(const void *bytes, size_t n);  // Append, for a piece that does not fit
  // Makes room for n more bytes: flushes, and grows the block when a drain
  // left what it held.
  void Room(size_t n);
  void Grow(size_t n);  // room for n more bytes after those held

  int fd_ = -1;
  Drain drain_{nullptr, nullptr};
  char *block_;
  size_t used_ = 0, capacity_ = kBlockBytes;
  bool wrote_ = false;  // something was handed to write(2)
  State state_ = State::kOpen;
  int error_ = 0;
};

}  // namespace qhost

#endif
