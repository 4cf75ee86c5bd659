// The report of a failed QP_DASSERT (sjis/debug_assert.h), in the builds
// that check them; empty in the others.  No test makes an assertion fail
// inside a counted run (the process ends there), so the coverage report
// leaves these lines out.
#include "sjis/debug_assert.h"

#if defined(QP_DEBUG_ASSERTS)
#include <stdio.h>
#include <stdlib.h>

// GCOVR_EXCL_START
extern "C" void QpDebugAssertFailed(const char *condition, const char *file, int line) {
  fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
  abort();
}
// GCOVR_EXCL_STOP
#endif
