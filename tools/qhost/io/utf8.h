// UTF-8 as qhost reads it (what it is typed in): where a character starts,
// the one rule behind the columns of messages and the character counts.
#ifndef TOOLS_QHOST_IO_UTF8_H
#define TOOLS_QHOST_IO_UTF8_H

#include <stddef.h>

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

}  // namespace qhost

#endif
