// Whether an input of the line mode, which reads CP932, is UTF-8 instead:
// the one judgement behind qhost's warning, made once per file on the first
// bytes read, so that it costs a few microseconds however long the file is.
//
// The first kUtf8SniffBytes (or fewer, all that is given) look like UTF-8
// when they are valid UTF-8 throughout (a sequence cut off at their end
// aside) and either begin with a UTF-8 byte-order mark or hold at least
// kUtf8SniffSequences multi-byte sequences, one or more of them of three or
// four bytes (every kana and kanji is three).  Invalid are: a continuation
// byte (80..BF) that no lead byte began, a lead byte without its
// continuation bytes, the bytes C0, C1 and F5..FF, overlong forms,
// surrogates and code points beyond U+10FFFF.
//
// Why CP932 is then the less likely reading: CP932 text seldom forms valid
// UTF-8 at all, since its kana and most of its kanji begin with a byte of
// 81..9F, which UTF-8 allows only inside a sequence; its half-width
// katakana (A1..DF) can pair into valid two-byte sequences, but never into a
// sequence of three.  Text of ASCII alone is both, and is not reported.
#ifndef TOOLS_QHOST_IO_LOOKS_LIKE_UTF8_H
#define TOOLS_QHOST_IO_LOOKS_LIKE_UTF8_H

#include <stddef.h>

namespace qhost {

constexpr size_t kUtf8SniffBytes = size_t{16} << 10;
constexpr int kUtf8SniffSequences = 2;

// Reads bytes[0, min(n, kUtf8SniffBytes)), nothing beyond.
bool LooksLikeUtf8(const unsigned char *bytes, size_t n);

}  // namespace qhost

#endif
