#include "frame/result_buffer.h"

#include <string.h>

bool Reserve(ResultBuffer *out, int64_t capacity) {
  if (capacity > INT32_MAX) return false;
  const int32_t size = static_cast<int32_t>(capacity);
  void *held = out->bytes ? ResizeBuffer(out->bytes, size) : AllocateBuffer(size);
  if (!held) return false;
  out->bytes = static_cast<unsigned char *>(held);
  out->capacity = size;
  return true;
}

void Put(ResultBuffer *out, const unsigned char *bytes, int32_t count) {
  if (count <= 0) return;
  memcpy(out->bytes + out->used, bytes, static_cast<size_t>(count));
  out->used += count;
}

HostString BuildResult(ResultBuffer *out, int32_t length) {
  HostString built = BuildAndRelease(out->bytes, length);
  *out = ResultBuffer{};
  return built;
}

void ReleaseResult(ResultBuffer *out) {
  ReleaseBuffer(out->bytes);
  *out = ResultBuffer{};
}
