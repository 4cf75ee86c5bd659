// The lines of a block of text held in memory (input_blocks.h reads them),
// found 64 bytes at a time, and lent to plug-ins in place: each line is a
// host string record that points into the block, with the byte before the
// line as the record's buffer byte, so that no line is copied to be passed.
//
// A line ends at each LF (0x0A) byte; a CR (0x0D) right before the LF
// belongs to the ending (CRLF).  Nothing else is looked at: a NUL byte, a
// lone CR, a lead byte right before the ending (a lone lead byte: no
// Shift_JIS second byte is 0x0A or 0x0D) and any invalid Shift_JIS stay in
// the line as they are.  The last line may have no ending.  So the lines
// with their endings, in order, are the block's bytes, every one.
#ifndef TOOLS_QHOST_IO_LINES_H
#define TOOLS_QHOST_IO_LINES_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "frame/host_abi.h"
#include "sjis/simd/bits.h"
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

// The number of LFs in p[0, n).
inline size_t CountLfs(const unsigned char *p, size_t n) {
  size_t count = 0, i = 0;
#if QP_SEARCH_VECTOR
  for (; n - i >= 64; i += 64) count += static_cast<size_t>(simd::BitCount(LfMask(p + i)));
#endif
  for (; i < n; i++) count += p[i] == '\n';
  return count;
}

enum class Ending { kNone, kLf, kCrLf };

struct Line {
  const unsigned char *text = nullptr;  // text[-1] is the record's buffer byte
  size_t length = 0;
  Ending ending = Ending::kNone;
};

// The lines of text[0, length), in order.  text[-1] must be readable: it is
// the buffer byte of the first line's record; so must text[length,
// readable), the bytes a fence may cover after the last line.
class LineCursor {
 public:
  LineCursor(const unsigned char *text, size_t length, size_t readable = 0)
      : text_(text), end_(length), readable_(readable > length ? readable : length) {}
  LineCursor(const LineCursor &) = delete;
  LineCursor &operator=(const LineCursor &) = delete;

  // The next line, valid as long as the text; false after the last.
  bool Next(Line *line) {
    fence_.Lower();
    if (begin_ == end_) return false;
    size_t at = 0;
    if (!NextLfInChunks(&at)) {
      const void *lf = memchr(text_ + scanned_, '\n', end_ - scanned_);
      if (!lf) {  // the last line, without an ending
        *line = {text_ + begin_, end_ - begin_, Ending::kNone};
        begin_ = scanned_ = end_;
        return true;
      }
      at = static_cast<size_t>(static_cast<const unsigned char *>(lf) - text_);
      scanned_ = at + 1;
    }
    size_t length = at - begin_;
    line->ending = Ending::kLf;
    if (length > 0 && text_[at - 1] == '\r') {
      line->ending = Ending::kCrLf;
      length--;
    }
    line->text = text_ + begin_;
    line->length = length;
    begin_ = at + 1;
    return true;
  }

  // Where the next line begins: the bytes before it were handed out.
  size_t offset() const { return begin_; }
  // Goes on from `offset`, a line's first byte at or after offset().
  void Skip(size_t offset) {
    fence_.Lower();
    begin_ = scanned_ = offset;
    lfs_ = 0;
  }

  // A record for the line: buffer at text - 1, the line's length.  Under
  // AddressSanitizer the bytes around the line, as far as the readable
  // bytes and the byte before the text go, are fenced (fence.h) until the
  // next call of Next, Skip or Unfence.
  void Lend(const Line &line, HostStringRecord *record) {
    record->buffer = line.text - 1;
    record->length = static_cast<intptr_t>(line.length);
    fence_.Raise(text_ - 1, line.text, line.length, text_ + readable_);
  }
  // Lowers the fence, for a reader of the text other than the plug-ins.
  void Unfence() { fence_.Lower(); }

 private:
  // The offset of the next LF from the masks of whole 64-byte chunks that
  // lie before end_; false when there is none (the rest is shorter).
  bool NextLfInChunks(size_t *at) {
#if QP_SEARCH_VECTOR
    while (lfs_ == 0) {
      if (end_ - scanned_ < 64) return false;
      chunk_ = scanned_;
      lfs_ = LfMask(text_ + chunk_);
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

  // Handed out: [0, begin_).  Scanned: [begin_, scanned_), whose LFs not
  // yet found are those of lfs_, a mask of the 64 bytes at chunk_.
  const unsigned char *text_;
  size_t end_, readable_;
  size_t begin_ = 0, scanned_ = 0;
  size_t chunk_ = 0;
  uint64_t lfs_ = 0;
  Fence fence_;
};

}  // namespace qhost

#endif
