// Marks a function whose unsigned arithmetic is meant to wrap, or whose
// shifts are meant to push set bits out of the word (bit masks, carries
// taken modulo 2^64), so that clang's integer checks (-fsanitize=integer, in
// the huge-ubsan stage) leave it alone.  Signed overflow stays checked
// everywhere: it is never meant.  Each use says why it wraps.
#ifndef SJIS_WRAPS_ON_PURPOSE_H
#define SJIS_WRAPS_ON_PURPOSE_H

#if defined(__clang__)
#define QP_WRAPS_ON_PURPOSE \
  __attribute__((no_sanitize("unsigned-integer-overflow", "unsigned-shift-base")))
#else
#define QP_WRAPS_ON_PURPOSE
#endif

#endif
