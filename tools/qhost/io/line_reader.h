// Lines of a file, read in large blocks and handed over in place: each line
// is a host string record that points into the block, with the byte before
// the line as the record's buffer byte, so that no line is copied to be
// passed to a plug-in.
//
// A line ends at each LF (0x0A) byte; a CR (0x0D) right before the LF
// belongs to the ending (CRLF).  Nothing else is looked at: a NUL byte, a
// lone CR, a lead byte right before the ending (a lone lead byte: no
// Shift_JIS second byte is 0x0A or 0x0D) and any invalid Shift_JIS stay in
// the line as they are.  The last line may have no ending.  So the lines
// with their endings, in order, are the file's bytes, every one.
#ifndef TOOLS_QHOST_IO_LINE_READER_H
#define TOOLS_QHOST_IO_LINE_READER_H

#include <stddef.h>
#include <stdint.h>

#include "frame/host_abi.h"
#include "sjis/simd/block64.h"
#include "sjis/simd/vector.h"
#include "tools/qhost/io/fence.h"

namespace qhost {

#if QP_SEARCH_VECTOR
// Bit i set when byte i of the 64 at p is an LF.
inline uint64_t LfMask(const unsigned char *p) {
  return Mask(Eq(simd::Block64::Load(p), simd::Block64::Set('\n')));
}
#endif

enum class Ending { kNone, kLf, kCrLf };

struct Line {
  const unsigned char *text = nullptr;  // text[-1] is the record's buffer byte
  size_t length = 0;
  Ending ending = Ending::kNone;
};

class LineReader {
 public:
  // The block grows from this size as long lines need.
  static constexpr size_t kBlockBytes = size_t{128} << 10;
  // The longest line a host string holds.
  static constexpr size_t kMaxLine = INT32_MAX;

  // Reads `fd` (left open) in blocks of `blockBytes` (at least 1), with
  // lines of up to `maxLine` bytes (at most kMaxLine; smaller in tests).
  explicit LineReader(int fd, size_t blockBytes = kBlockBytes, size_t maxLine = kMaxLine);
  ~LineReader();
  LineReader(const LineReader &) = delete;
  LineReader &operator=(const LineReader &) = delete;

  enum class Status { kLine, kEnd, kReadError, kTooLong };

  // The next line, valid until the next call.  kEnd after the last line;
  // kReadError with the read's errno in error(); kTooLong for a line longer
  // than maxLine.  After anything but kLine it gives kEnd.
  // Inline while the next LF lies in the bytes read, 64 bytes at a time.
  Status Next(Line *line) {
    fence_.Lower();
    size_t at = 0;
    if (status_ == Status::kLine && NextLfInChunks(&at)) return Cut(at, line);
    return Find(line);
  }
  int error() const { return error_; }

  // The input's first bytes, as read: between the first call of Next and
  // the second, the block still holds them from its start (it moves its
  // bytes only when more is read after a line taken), at least all that
  // the first read gave and the first line.  Their count; none before the
  // first call.
  size_t Head(const unsigned char **bytes) const {
    *bytes = block_ + 1;
    return end_ - 1;
  }

  // A record for the line: buffer at text - 1, the line's length.  Under
  // AddressSanitizer the bytes around the line are fenced (fence.h) until
  // the next call of Next.
  void Lend(const Line &line, HostStringRecord *record) {
    record->buffer = line.text - 1;
    record->length = static_cast<intptr_t>(line.length);
    fence_.Raise(block_, line.text, line.length, block_ + capacity_ + 1);
  }

 private:
  // The line that the LF at `at` ends.
  Status Cut(size_t at, Line *line) {
    size_t length = at - begin_;
    line->ending = Ending::kLf;
    if (length > 0 && block_[at - 1] == '\r') {
      line->ending = Ending::kCrLf;
      length--;
    }
    if (length > maxLine_) return status_ = Status::kTooLong;
    line->text = block_ + begin_;
    line->length = length;
    begin_ = at + 1;
    return Status::kLine;
  }
  // The offset of the next LF from the masks of whole 64-byte chunks that
  // lie before end_; false when there is none (the rest is shorter).
  bool NextLfInChunks(size_t *at) {
#if QP_SEARCH_VECTOR
    while (lfs_ == 0) {
      if (end_ - scanned_ < 64) return false;
      chunk_ = scanned_;
      lfs_ = LfMask(block_ + chunk_);
      scanned_ += 64;
    }
    *at = chunk_ + static_cast<size_t>(__builtin_ctzll(lfs_));
    lfs_ &= lfs_ - 1;
    return true;
#else
    (void)at;
    return false;
#endif
  }
  Status Find(Line *line);  // Next, when the chunks hold no LF
  bool Fill();              // reads more after the bytes not yet taken; false on an error

  int fd_;
  size_t maxLine_;
  // block_[0] is the buffer byte of a line at the block's start; the bytes
  // read are block_[1 .. 1 + capacity_).  Taken: [1, begin_); read but not
  // yet taken: [begin_, end_).  Scanned: [begin_, scanned_), whose LFs not
  // yet found are those of lfs_, a mask of the 64 bytes at chunk_.
  unsigned char *block_ = nullptr;
  size_t capacity_;
  size_t begin_ = 1, scanned_ = 1, end_ = 1;
  size_t chunk_ = 0;
  uint64_t lfs_ = 0;
  bool atEnd_ = false;
  Status status_ = Status::kLine;  // kLine while lines remain, then what ended them
  int error_ = 0;
  Fence fence_;
};

}  // namespace qhost

#endif
