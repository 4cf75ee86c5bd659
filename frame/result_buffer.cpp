/*
 * Carries a result past the local bytes into a heap block, and ends it by building the host string
 * or dropping it.
 */
#include "frame/result_buffer.h"

#include <string.h>

static void Forget(ResultBuffer *out) {
  out->bytes = nullptr;
  out->capacity = out->used = 0;
}

bool ReserveOnHeap(ResultBuffer *out, int64_t capacity) {
  if (capacity > INT32_MAX) return false;
  const int32_t size = static_cast<int32_t>(capacity);
  const bool heap = OnHeap(*out);
  void *held = heap ? ResizeBuffer(out->bytes, size) : AllocateBuffer(size);
  if (!held) return false;
  // Needed only when leaving the local bytes; a resize keeps the contents itself.
  if (!heap && out->used > 0) memcpy(held, out->local, static_cast<size_t>(out->used));
  out->bytes = static_cast<unsigned char *>(held);
  out->capacity = size;
  return true;
}

HostString BuildResult(ResultBuffer *out, int32_t length) {
  HostString built =
      OnHeap(*out) ? BuildAndRelease(out->bytes, length) : BuildSpan(ByteSpan{out->bytes, length});
  // The heap block is already freed here; a kept address would let a later ReleaseResult free it
  // twice.
  Forget(out);
  return built;
}

void ReleaseResult(ResultBuffer *out) {
  if (OnHeap(*out)) ReleaseBuffer(out->bytes);
  Forget(out);
}
