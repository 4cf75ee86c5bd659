#include "host/string_arena.h"

#include <stdlib.h>

namespace host {

namespace {

// A string of more than this share of a block has allocations of its own,
// as the Host's strings do.
constexpr size_t kShare = 8;

void *Allocated(void *p) {
  if (!p) abort();
  return p;
}

}  // namespace

StringArena::~StringArena() {
  ClearAll();
  for (unsigned char *block : blocks_) {
    Unpoison(block, kBlockBytes);
    free(block);
  }
}

HostString StringArena::MakeElsewhere(const void *bytes, size_t n) {
  const size_t need = Footprint(n);
  if (need > kBlockBytes / kShare) {
    auto *s = static_cast<HostString>(Allocated(calloc(1, sizeof(HostStringRecord))));
    auto *buffer = static_cast<unsigned char *>(Allocated(malloc(n + 1)));
    own_.push_back(s);
    return Laid(s, buffer, bytes, n);
  }
  // The next block, made when there is none yet.
  if (!blocks_.empty()) current_++;
  if (current_ == blocks_.size()) {
    auto *block = static_cast<unsigned char *>(Allocated(malloc(kBlockBytes)));
    Poison(block, kBlockBytes);
    blocks_.push_back(block);
  }
  next_ = blocks_[current_];
  room_ = kBlockBytes;
  return Make(bytes, static_cast<int32_t>(n));
}

HostString StringArena::MakePlaced(const void *bytes, size_t n) {
  const Place place = place_;
  place_ = {nullptr, nullptr};
  unsigned char *text = place.room(place.context, n);
  if (!text) return Make(bytes, static_cast<int32_t>(n));
  // The record alone from the arena: a string's footprint without its text.
  HostString s = Make(nullptr, 0);
  s->buffer = text - 1;
  s->length = static_cast<intptr_t>(n);
  if (n) memcpy(text, bytes, n);
  return s;
}

void StringArena::ClearAll() {
  for (HostString s : own_) {
    free(const_cast<unsigned char *>(s->buffer));
    free(s);
  }
  own_.clear();
  for (size_t i = 0; i < blocks_.size() && i <= current_; i++) Poison(blocks_[i], kBlockBytes);
  Restart();
}

}  // namespace host
