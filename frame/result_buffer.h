// A method's result text, assembled in one temporary buffer on the C heap
// and handed to the host with BuildAndRelease.
//
// The buffer holds exactly what was reserved: each Reserve is one heap
// request of exactly that size (an allocation while none is held, a resize
// after), so a method decides its own request sequence by what it reserves.
// Every path ends in BuildResult or ReleaseResult, which leave nothing held.
#ifndef FRAME_RESULT_BUFFER_H
#define FRAME_RESULT_BUFFER_H

#include <stdint.h>

#include "frame/plugin_frame.h"

struct ResultBuffer {
  unsigned char *bytes = nullptr;  // null until the first Reserve
  int32_t capacity = 0;            // bytes the buffer holds
  int32_t used = 0;                // bytes of the result written so far
};

// Makes the buffer hold exactly `capacity` bytes, keeping what is written
// (capacity is never below `used`).  0 bytes gives a usable buffer.  False,
// with the buffer as it was, when the heap refuses or capacity passes
// 2^31 - 1 (then nothing is requested).
bool Reserve(ResultBuffer *out, int64_t capacity);

// Copies `count` bytes behind what is written; the caller has reserved the
// room.  A count of 0 or less copies nothing and reads nothing.
void Put(ResultBuffer *out, const unsigned char *bytes, int32_t count);
inline void Put(ResultBuffer *out, ByteSpan piece) { Put(out, piece.bytes, piece.length); }

// Builds the host string from the first `length` bytes (at most `used`) and
// releases the buffer.  With no buffer ever reserved the host is given a
// null address and 0 bytes.
HostString BuildResult(ResultBuffer *out, int32_t length);
inline HostString BuildResult(ResultBuffer *out) { return BuildResult(out, out->used); }

// Releases the buffer, if one is held: every failure path.
void ReleaseResult(ResultBuffer *out);

#endif
