// QP_DASSERT(condition): a precondition or loop invariant that checks
// itself in the builds made to find faults, and costs nothing in the
// shipped files.
//
// With QP_DEBUG_ASSERTS (the Debug builds and every sanitizer build: the
// asan, tsan, fuzz, huge-ubsan and coverage stages; CMakeLists.txt sets it
// for every file alike) a false condition names itself, its file and line
// on standard error and aborts, so that a fuzzer or a test that breaks a
// contract stops at the broken call rather than at a wrong answer later.
// Without it the condition is not evaluated and no code is generated; it
// is still compiled, so that it cannot go stale.  A condition has no
// effect of its own, and is cheap: a comparison or two, a bit count.
//
// The failure is reported by a function of C linkage (sjis/debug_assert.cpp),
// which is one function wherever the header is included, inside the AVX2
// unit's namespace too (sjis/units/members.h).
#ifndef SJIS_DEBUG_ASSERT_H
#define SJIS_DEBUG_ASSERT_H

#if defined(QP_DEBUG_ASSERTS)
extern "C" [[noreturn]] void QpDebugAssertFailed(const char *condition, const char *file, int line);
#define QP_DASSERT(condition)                        \
  (__builtin_expect(static_cast<bool>(condition), 1) \
       ? static_cast<void>(0)                        \
       : QpDebugAssertFailed(#condition, __FILE__, __LINE__))
#else
#define QP_DASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif

#endif
