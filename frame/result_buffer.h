// A method's result text, assembled in one temporary buffer and handed to
// the host.
//
// A result of up to kLocalResultBytes is assembled inside the ResultBuffer
// itself, on the method's stack, and asks the heap for nothing: on a short
// record a heap request and its release cost about as much as the rest of
// the call.  Beyond that the buffer is on the C heap and holds exactly what
// was reserved: each Reserve past the local bytes is one heap request of
// exactly that size (an allocation while none is held, taking over what the
// local bytes hold; a resize after), so a method decides its own request
// sequence by what it reserves.  A path ends in BuildResult, which hands
// the buffer over, or in ReleaseResult; whatever is still held when the
// buffer's scope ends is released then, so that no way out of a method
// leaks it.  A ResultBuffer is neither moved nor copied: its bytes may lie
// inside it.
#ifndef FRAME_RESULT_BUFFER_H
#define FRAME_RESULT_BUFFER_H

#include <stdint.h>
#include <string.h>

#include "frame/plugin_frame.h"

// Bytes, a tuning threshold in the form of the engine's (sjis/tuning.h):
// a result this long or shorter is assembled on the stack.  A heap request,
// a resize and a release cost some 40 ns of an edit's 180 on a dictionary
// line.  Rows: Record/Q_InsertField/, Record/Q_ChangeField/,
// Record/Q_Replace/slash.
constexpr int32_t kLocalResultBytes = 1024;

struct ResultBuffer {
  ResultBuffer() = default;
  ~ResultBuffer();
  ResultBuffer(const ResultBuffer &) = delete;
  ResultBuffer &operator=(const ResultBuffer &) = delete;

  unsigned char *bytes = nullptr;  // null until the first Reserve; `local` or a heap block
  int32_t capacity = 0;            // bytes reserved
  int32_t used = 0;                // bytes of the result written so far
  // Left uninitialised: a method call would otherwise clear it each time.
  unsigned char local[kLocalResultBytes];
};

// Makes the buffer hold `capacity` bytes, keeping what is written (capacity
// is never below `used`): inside the buffer while no heap block is held and
// capacity is at most kLocalResultBytes, else in a heap block of exactly
// that size.  0 bytes gives a usable buffer.  False, with the buffer as it
// was, when the heap refuses or capacity passes 2^31 - 1 (then nothing is
// requested).  Inline up to the local bytes, which are what a short record
// needs; ReserveOnHeap takes the rest: a capacity beyond them, or a heap
// block already held.
bool ReserveOnHeap(ResultBuffer *out, int64_t capacity);
inline bool OnHeap(const ResultBuffer &out) { return out.bytes && out.bytes != out.local; }
inline bool Reserve(ResultBuffer *out, int64_t capacity) {
  if (capacity > kLocalResultBytes || OnHeap(*out)) return ReserveOnHeap(out, capacity);
  out->bytes = out->local;
  out->capacity = static_cast<int32_t>(capacity);
  return true;
}

// Copies `count` bytes behind what is written; the caller has reserved the
// room.  A count of 0 or less copies nothing and reads nothing.  A piece of
// up to 8 bytes (a separator, a replacement, the text between close
// occurrences) is copied inline, by two words that may overlap or by three
// bytes, none read outside it: a library call costs more than the copy.
inline void Put(ResultBuffer *out, const unsigned char *bytes, int32_t count) {
  if (count <= 0) return;
  unsigned char *to = out->bytes + out->used;
  out->used += count;
  if (count > 8) {
    memcpy(to, bytes, static_cast<size_t>(count));
  } else if (count >= 4) {
    memcpy(to, bytes, 4);
    memcpy(to + count - 4, bytes + count - 4, 4);
  } else {
    to[0] = bytes[0];
    to[count / 2] = bytes[count / 2];
    to[count - 1] = bytes[count - 1];
  }
}
inline void Put(ResultBuffer *out, ByteSpan piece) { Put(out, piece.bytes, piece.length); }

// Builds the host string from the first `length` bytes (at most `used`) and
// releases the buffer.  With no buffer ever reserved the host is given a
// null address and 0 bytes.
HostString BuildResult(ResultBuffer *out, int32_t length);
inline HostString BuildResult(ResultBuffer *out) { return BuildResult(out, out->used); }

// Releases the buffer, if one is held: a failure path that must give the
// heap block back before it asks the host for more (the source unchanged).
void ReleaseResult(ResultBuffer *out);

// Inline, and a call only while a heap block is held: every method call
// that assembles a result passes here, most after BuildResult.
inline ResultBuffer::~ResultBuffer() {
  if (OnHeap(*this)) ReleaseResult(this);
}

#endif
