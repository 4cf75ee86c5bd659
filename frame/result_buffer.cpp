#include "frame/result_buffer.h"

#include <string.h>

static bool OnHeap(const ResultBuffer &out) { return out.bytes && out.bytes != out.local; }

static void Forget(ResultBuffer *out) {
  out->bytes = nullptr;
  out->capacity = out->used = 0;
}

bool Reserve(ResultBuffer *out, int64_t capacity) {
  if (capacity > INT32_MAX) return false;
  const int32_t size = static_cast<int32_t>(capacity);
  const bool heap = OnHeap(*out);
  if (!heap && size <= kLocalResultBytes) {
    out->bytes = out->local;
  } else {
    void *held = heap ? ResizeBuffer(out->bytes, size) : AllocateBuffer(size);
    if (!held) return false;
    if (!heap && out->used > 0) memcpy(held, out->local, static_cast<size_t>(out->used));
    out->bytes = static_cast<unsigned char *>(held);
  }
  out->capacity = size;
  return true;
}

void Put(ResultBuffer *out, const unsigned char *bytes, int32_t count) {
  if (count <= 0) return;
  memcpy(out->bytes + out->used, bytes, static_cast<size_t>(count));
  out->used += count;
}

HostString BuildResult(ResultBuffer *out, int32_t length) {
  HostString built =
      OnHeap(*out) ? BuildAndRelease(out->bytes, length) : BuildSpan(ByteSpan{out->bytes, length});
  Forget(out);
  return built;
}

void ReleaseResult(ResultBuffer *out) {
  if (OnHeap(*out)) ReleaseBuffer(out->bytes);
  Forget(out);
}
