// Host strings made for one thread and freed all at once: for a caller that
// makes many calls and drops every string they built together (qhost's line
// mode drops a line's strings once the line is answered), so that a string
// costs neither a lock nor a search of the Host's list, and no call of the
// C heap but for a long one.
//
// Each string is laid out as the Host lays its own (host/host.h): a record,
// and a buffer of exactly length + 1 bytes with the text at buffer + 1 and no
// terminating zero.  Strings are cut from blocks of the C heap, kept from
// Clear to Clear; a string too long for a block's share gets allocations of
// its own.  Under AddressSanitizer every byte of a block that is no record
// and no buffer stays poisoned (host/poison.h), a granule at least between
// any two: a plug-in that reads past a text or before its buffer is
// reported as on the Host's strings.
//
// An arena serves one thread at a time: Host::SetThreadArena makes it the
// one REALBuildString takes its strings from on that thread.
#ifndef HOST_STRING_ARENA_H
#define HOST_STRING_ARENA_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "frame/host_abi.h"
#include "host/poison.h"

namespace host {

class StringArena {
 public:
  // Room that a caller offers for a string's text outside the arena (qhost
  // offers the end of its output, where the answer is to be written): room
  // gives where n bytes of text may go, with a byte before them that may be
  // read, or null to decline.
  struct Place {
    unsigned char *(*room)(void *context, size_t n);
    void *context;
  };

  StringArena() = default;
  ~StringArena();  // frees every string and block
  StringArena(const StringArena &) = delete;
  StringArena &operator=(const StringArena &) = delete;

  // A string of `length` bytes copied from `bytes` (nothing is read when
  // length is 0 or below, which make the empty string), valid until Clear.
  // Aborts when the C heap has no room, as the Host does.  Inline while the
  // current block has room: a line's few short answers take no call.
  HostString Make(const void *bytes, int32_t length) {
    const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
    if (place_.room) return MakePlaced(bytes, n);
    const size_t need = Footprint(n);
    if (need > room_) return MakeElsewhere(bytes, n);
    unsigned char *piece = next_;
    next_ += need;
    room_ -= need;
    auto *s = reinterpret_cast<HostString>(piece);
    unsigned char *buffer = piece + kBufferAt;
    Unpoison(s, sizeof *s);
    Unpoison(buffer, n + 1);
    return Laid(s, buffer, bytes, n);
  }

  // Makes the next string that Make makes, and that one only, with its text
  // in the room that `place` gives (its buffer byte the byte before, which
  // is not written), or in the arena when it gives none; its record is the
  // arena's.  A place of null rooms takes back one not used.
  void PlaceNext(Place place) { place_ = place; }

  // Frees every string made since the last Clear; the blocks stay for the
  // next strings.
  void Clear() {
    if (current_ == 0 && own_.empty()) {
      Poison(blocks_.empty() ? nullptr : blocks_[0], blocks_.empty() ? 0 : kBlockBytes - room_);
      Restart();
      return;
    }
    ClearAll();
  }

 private:
  static constexpr size_t kBlockBytes = size_t{64} << 10;
#ifdef QP_ADDRESS_SANITIZER
  // A poisoned granule after each record and after each buffer's last one.
  static constexpr size_t kGap = kPoisonGranule;
#else
  static constexpr size_t kGap = 0;
#endif
  static constexpr size_t kBufferAt = WholeGranules(sizeof(HostStringRecord)) + kGap;
  // A string's record, its buffer and the gaps after each.
  static size_t Footprint(size_t n) { return kBufferAt + WholeGranules(n + 1) + kGap; }

  static HostString Laid(HostString s, unsigned char *buffer, const void *bytes, size_t n) {
    memset(s, 0, sizeof *s);
    buffer[0] = 0xEE;  // the host's own byte, never read by a plug-in
    if (n) memcpy(buffer + 1, bytes, n);
    s->buffer = buffer;
    s->length = static_cast<intptr_t>(n);
    return s;
  }
  HostString MakeElsewhere(const void *bytes, size_t n);  // in a next block, or its own
  HostString MakePlaced(const void *bytes, size_t n);
  void Restart() {  // strings from the first block's start again
    current_ = 0;
    next_ = blocks_.empty() ? nullptr : blocks_[0];
    room_ = blocks_.empty() ? 0 : kBlockBytes;
  }
  void ClearAll();

  std::vector<unsigned char *> blocks_;  // blocks_[0, current_] are cut, current_ last
  size_t current_ = 0;
  unsigned char *next_ = nullptr;  // the current block's room: next_[0, room_)
  size_t room_ = 0;
  std::vector<HostString> own_;  // the strings with allocations of their own
  Place place_{nullptr, nullptr};
};

}  // namespace host

#endif
