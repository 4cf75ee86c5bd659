// Marks a function inlined into every caller whatever the compiler's
// estimate: a step of the scans' inner loops, or the body of a method entry
// that must be compiled with its search kind known.  The coverage build
// (QP_COVERAGE_BUILD, set by cmake/Coverage.cmake) counts each function's
// branches as the source has them, so there it is an ordinary inline
// function.
#ifndef SJIS_ALWAYS_INLINE_H
#define SJIS_ALWAYS_INLINE_H

// QP_ALWAYS_INLINE_LAMBDA marks a lambda so, between its parameters and
// its body: a block walk's turn, handed to the frame that takes the turns.
#if defined(QP_COVERAGE_BUILD)
#define QP_ALWAYS_INLINE inline
#define QP_ALWAYS_INLINE_LAMBDA
#else
#define QP_ALWAYS_INLINE __attribute__((always_inline)) inline
#define QP_ALWAYS_INLINE_LAMBDA __attribute__((always_inline))
#endif

#endif
