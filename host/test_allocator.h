// A test heap for the plug-ins' own malloc, calloc, realloc and free.
//
// RouteHeapToTestHeap rewrites a loaded plug-in's relocation slots for those
// four functions so that the plug-in's calls, and only its calls, come to the
// test heap: the stand-in, GoogleTest and every other library still call the
// C library directly.  The test heap hands each request on to the process's
// own allocator (the sanitizers' or valgrind's where they replace it), counts
// the requests and the blocks still held, and can answer a chosen request
// with null, as an exhausted heap does.
//
// The counts are process-wide, like the Host, and serve every routed
// plug-in; they may be read and reset while no plug-in call is running.
// A target of its own (host_test_heap), which only the tests that plan the
// heap's answers link.
#ifndef HOST_TEST_ALLOCATOR_H
#define HOST_TEST_ALLOCATOR_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace host {

// Points the plug-in library's heap calls at the test heap.  `library` is a
// handle from OpenLibrary (Plugin::library).  False, with a message, when
// the library cannot be rewritten or has no slot for malloc, realloc or free.
bool RouteHeapToTestHeap(void *library, std::string *error);

struct TestHeapCounts {
  int64_t requests = 0;       // malloc, calloc and realloc calls since the last reset
  int64_t failed = 0;         // of those, the ones answered with null by plan
  int64_t live = 0;           // blocks handed out and not yet freed (kept across resets)
  int64_t strayFrees = 0;     // free or realloc of a non-null address not handed out here
  std::vector<size_t> sizes;  // the byte count of each request, in order (the first 64)
};

// Clears the counts (not the live blocks) and plans the answers to come:
// request number `failAt` from now (1 = the next one) answers null, leaving
// any block it was to resize untouched; kFailNone fails nothing.  With
// `nullForZeroBytes`, every request for 0 bytes answers null, as the C
// standard allows, and realloc(block, 0) frees the block before answering
// null, as the GNU C library does.
constexpr int64_t kFailNone = 0;
void ResetTestHeap(int64_t failAt = kFailNone, bool nullForZeroBytes = false);

TestHeapCounts TestHeapNow();

}  // namespace host

#endif
