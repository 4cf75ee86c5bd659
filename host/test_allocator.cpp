#include "host/test_allocator.h"

#include <stdio.h>
#include <stdlib.h>

#include <mutex>

#include "host/heap_slots.h"

namespace host {

namespace {

// The blocks handed out and not yet freed.  A fixed table, so that the test
// heap itself never allocates while it serves a plug-in; tests hold a few
// blocks at a time.
constexpr int kMaxLive = 4096;
constexpr size_t kMaxSizes = 64;

struct State {
  std::mutex mutex;
  int64_t failAt = 0;
  bool nullForZeroBytes = false;
  TestHeapCounts counts;  // all but `sizes`, which is kept below
  size_t sizes[kMaxSizes] = {};
  size_t sizeCount = 0;
  void *live[kMaxLive] = {};
  int liveCount = 0;
};

State &Heap() {
  static State *state = new State;  // never destroyed: plug-ins may outlive statics
  return *state;
}

// Takes one request: counts it and tells whether the plan fails it.
bool FailsNext(State &s, size_t size) {
  s.counts.requests++;
  if (s.sizeCount < kMaxSizes) s.sizes[s.sizeCount++] = size;
  if (s.counts.requests != s.failAt) return false;
  s.counts.failed++;
  return true;
}

void Hold(State &s, void *block) {
  if (!block) return;
  if (s.liveCount == kMaxLive) {
    fprintf(stderr, "test heap: more than %d live blocks\n", kMaxLive);
    abort();
  }
  s.live[s.liveCount++] = block;
  s.counts.live = s.liveCount;
}

// Forgets a block; false when it was not handed out here.
bool Drop(State &s, void *block) {
  for (int i = s.liveCount - 1; i >= 0; i--) {
    if (s.live[i] == block) {
      s.live[i] = s.live[--s.liveCount];
      s.counts.live = s.liveCount;
      return true;
    }
  }
  s.counts.strayFrees++;
  return false;
}

void *Malloc(size_t size) {
  State &s = Heap();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (FailsNext(s, size) || (size == 0 && s.nullForZeroBytes)) return nullptr;
  void *block = malloc(size);
  Hold(s, block);
  return block;
}

void *Calloc(size_t count, size_t size) {
  State &s = Heap();
  std::lock_guard<std::mutex> lock(s.mutex);
  size_t bytes = size && count > SIZE_MAX / size ? SIZE_MAX : count * size;
  if (FailsNext(s, bytes) || (bytes == 0 && s.nullForZeroBytes)) return nullptr;
  void *block = calloc(count, size);
  Hold(s, block);
  return block;
}

void *Realloc(void *block, size_t size) {
  State &s = Heap();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (FailsNext(s, size)) return nullptr;
  // A block not handed out here is left alone (the resize answers null), so
  // that the test reports the stray address instead of the heap failing on it.
  if (block && !Drop(s, block)) return nullptr;
  if (size == 0 && s.nullForZeroBytes) {
    free(block);
    return nullptr;
  }
  void *grown = realloc(block, size);
  Hold(s, grown ? grown : block);  // a failed resize keeps the old block
  return grown;
}

void Free(void *block) {
  if (!block) return;
  State &s = Heap();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (Drop(s, block)) free(block);
}

}  // namespace

bool RouteHeapToTestHeap(void *library, std::string *error) {
  return RewriteHeapSlots(library, HeapFunctions{&Malloc, &Calloc, &Realloc, &Free}, error);
}

void ResetTestHeap(int64_t failAt, bool nullForZeroBytes) {
  State &s = Heap();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.failAt = failAt;
  s.nullForZeroBytes = nullForZeroBytes;
  s.counts = TestHeapCounts{};
  s.counts.live = s.liveCount;
  s.sizeCount = 0;
}

TestHeapCounts TestHeapNow() {
  State &s = Heap();
  std::lock_guard<std::mutex> lock(s.mutex);
  TestHeapCounts counts = s.counts;
  counts.sizes.assign(s.sizes, s.sizes + s.sizeCount);
  return counts;
}

}  // namespace host
