// UTF-8 as qhost reads it (what it is typed in): where a character starts,
// the one rule behind the columns of messages and the character counts;
// what a well-formed character is, and which characters show as themselves.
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

// The code point of the well-formed UTF-8 sequence at s[0, n), with its
// length in *width; -1 for anything else: a continuation byte first, a
// sequence cut short, an overlong form, a surrogate, a value beyond U+10FFFF,
// or n == 0.  Reads at most 4 bytes, never past n.
inline int32_t DecodeUtf8(const unsigned char *s, size_t n, size_t *width) {
  if (n == 0) return -1;
  const int extra = s[0] < 0x80   ? 0
                    : s[0] < 0xC2 ? -1
                    : s[0] < 0xE0 ? 1
                    : s[0] < 0xF0 ? 2
                    : s[0] < 0xF5 ? 3
                                  : -1;
  if (extra < 0 || static_cast<size_t>(extra) >= n) return -1;
  int32_t cp = extra == 0 ? s[0] : s[0] & (0x3F >> extra);
  for (int i = 1; i <= extra; i++) {
    if ((s[i] & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  static const int32_t kLeast[] = {0, 0x80, 0x800, 0x10000};  // below: an overlong form
  if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  *width = static_cast<size_t>(extra) + 1;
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
