// The bytes around a text that qhost lends a plug-in out of a buffer of its
// own (a line inside the block it read, a joined text) rather than in an
// allocation of the text's own size, as the host stand-in makes its strings.
// Under AddressSanitizer they are poisoned while the text is lent, so that a
// plug-in that reads past the text's end is reported as it would be on a
// string of the stand-in; in other builds a Fence does nothing.
//
// AddressSanitizer marks memory in granules of 8 bytes, each addressable
// only from its start: the kFenceBytes after the text (within the buffer)
// are poisoned exactly, from the text's last byte on, while before the text
// only whole granules can be, those below the granule that holds the
// record's buffer byte: a read up to 7 bytes before the text may pass
// unseen there.  The buffer byte itself stays addressable, as the
// stand-in's is.
#ifndef TOOLS_QHOST_IO_FENCE_H
#define TOOLS_QHOST_IO_FENCE_H

#include <stddef.h>

#include "host/poison.h"

namespace qhost {

class Fence {
 public:
  static constexpr size_t kFenceBytes = 64;

  Fence() = default;
  Fence(const Fence &) = delete;
  Fence &operator=(const Fence &) = delete;
  ~Fence() { Lower(); }

  // Poisons the bytes near the text [text, text + length) that lie in the
  // buffer [lo, hi), which holds the text and the record's buffer byte
  // (text - 1).  Lowers the fence raised before first.
  void Raise(const unsigned char *lo, const unsigned char *text, size_t length,
             const unsigned char *hi) {
    Lower();
#ifdef QP_ADDRESS_SANITIZER
    const unsigned char *buffer = text - 1, *end = text + length;
    before_ = buffer - lo > static_cast<ptrdiff_t>(kFenceBytes) ? buffer - kFenceBytes : lo;
    beforeBytes_ = static_cast<size_t>(buffer - before_);
    after_ = end;
    afterBytes_ = hi - end > static_cast<ptrdiff_t>(kFenceBytes) ? kFenceBytes
                                                                 : static_cast<size_t>(hi - end);
    host::Poison(before_, beforeBytes_);
    host::Poison(after_, afterBytes_);
#else
    (void)lo, (void)text, (void)length, (void)hi;
#endif
  }

  // Makes the poisoned bytes addressable again; before the buffer is
  // written, moved or freed.
  void Lower() {
#ifdef QP_ADDRESS_SANITIZER
    host::Unpoison(before_, beforeBytes_);
    host::Unpoison(after_, afterBytes_);
    beforeBytes_ = afterBytes_ = 0;
#endif
  }

 private:
#ifdef QP_ADDRESS_SANITIZER
  const unsigned char *before_ = nullptr, *after_ = nullptr;
  size_t beforeBytes_ = 0, afterBytes_ = 0;
#endif
};

}  // namespace qhost

#endif
