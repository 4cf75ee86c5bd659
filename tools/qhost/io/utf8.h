// UTF-8 as qhost reads it (what it is typed in): where a character starts,
// the one rule behind the columns of messages and the character counts;
// what a well-formed sequence is, the one rule behind decoding a character
// and the judgement that an input is UTF-8 (looks_like_utf8.h); and which
// characters show as themselves.
#ifndef TOOLS_QHOST_IO_UTF8_H
#define TOOLS_QHOST_IO_UTF8_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace qhost {

// Every byte but a continuation byte (10xxxxxx) starts a character, so that
// a byte that is not UTF-8 counts as one character of its own.
inline bool StartsUtf8Char(unsigned char b) { return (b & 0xC0) != 0x80; }

// The number of characters that start in s[0, n).
inline size_t CountUtf8Chars(const char *s, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < n; i++) count += StartsUtf8Char(static_cast<unsigned char>(s[i]));
  return count;
}

// The offset at which character k (0-based) of `s` starts; s.size() when s
// has k characters or fewer.
inline size_t Utf8CharOffset(const std::string &s, size_t k) {
  for (size_t i = 0; i < s.size(); i++) {
    if (StartsUtf8Char(static_cast<unsigned char>(s[i])) && k-- == 0) return i;
  }
  return s.size();
}

// The length of the well-formed UTF-8 sequence that begins with the byte
// s[0] >= 0x80 (s < end): 2 to 4; 0 when it is ill-formed: a continuation
// byte without its lead, C0, C1 or F5..FF, an overlong form, a surrogate, a
// value beyond U+10FFFF; -1 when end comes first, every byte before it
// well-formed so far.  Reads at most 4 bytes, none at or past end.
inline int Utf8SequenceLength(const unsigned char *s, const unsigned char *end) {
  // The second byte's range is narrower after four lead bytes: E0 and F0
  // (overlong forms below it), ED (surrogates above it), F4 (beyond
  // U+10FFFF above it).
  unsigned char low = 0x80, high = 0xBF;
  int length;
  if (s[0] >= 0xC2 && s[0] <= 0xDF) {
    length = 2;
  } else if (s[0] >= 0xE0 && s[0] <= 0xEF) {
    length = 3;
    if (s[0] == 0xE0) low = 0xA0;
    if (s[0] == 0xED) high = 0x9F;
  } else if (s[0] >= 0xF0 && s[0] <= 0xF4) {
    length = 4;
    if (s[0] == 0xF0) low = 0x90;
    if (s[0] == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (int i = 1; i < length; i++) {
    if (s + i == end) return -1;
    if (s[i] < low || s[i] > high) return 0;
    low = 0x80, high = 0xBF;
  }
  return length;
}

// The code point of the well-formed UTF-8 sequence at s[0, n), with its
// length in *width; -1 for anything else: an ill-formed sequence
// (Utf8SequenceLength), one cut short, or n == 0.  Reads at most 4 bytes,
// never past n.
inline int32_t DecodeUtf8(const unsigned char *s, size_t n, size_t *width) {
  if (n == 0) return -1;
  if (s[0] < 0x80) {
    *width = 1;
    return s[0];
  }
  const int length = Utf8SequenceLength(s, s + n);
  if (length <= 0) return -1;
  int32_t cp = s[0] & (0x7F >> length);
  for (int i = 1; i < length; i++) cp = (cp << 6) | (s[i] & 0x3F);
  *width = static_cast<size_t>(length);
  return cp;
}

// Whether the character `cp` is shown as itself where a person reads: not a
// control (C0, DEL, C1), not one that changes how the text around it is
// shown or that shows as nothing (the soft hyphen, the zero-width and
// direction marks and overrides, the line and paragraph separators, the
// invisible operators, the byte-order mark, the interlinear annotations),
// not a private-use character or a noncharacter.
inline bool PrintsAsItself(int32_t cp) {
  static const struct {
    int32_t first, last;
  } kHidden[] = {{0x00, 0x1F},       {0x7F, 0x9F},     {0xAD, 0xAD},     {0x061C, 0x061C},
                 {0x180E, 0x180E},   {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F},
                 {0xE000, 0xF8FF},   {0xFDD0, 0xFDEF}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB},
                 {0xF0000, 0x10FFFF}};
  if ((cp & 0xFFFE) == 0xFFFE) return false;  // U+FFFE, U+FFFF in every plane
  for (const auto &range : kHidden) {
    if (cp >= range.first && cp <= range.last) return false;
  }
  return true;
}

}  // namespace qhost

#endif
