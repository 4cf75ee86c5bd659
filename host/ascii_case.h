// The letter case of names, ASCII alone, whatever the locale.  BASIC's
// names and words, the declarations' and the DLL names a PE file imports
// are matched in any letter case, and a locale's rules are not ASCII's:
// readline sets LC_CTYPE at a terminal, and a Turkish tolower keeps I from
// i (or lowers it to a dotless i), where strcasecmp would follow it.
#ifndef HOST_ASCII_CASE_H
#define HOST_ASCII_CASE_H

#include <string>

namespace host {

// c lowered when it is A to Z, else c itself.
inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the name `a` is `b` in any letter case: as many bytes, each the
// same once lowered.  Reads a's bytes and b up to its terminating zero; a
// zero byte in `a` makes it no name `b` can be.
inline bool SameName(const std::string &a, const char *b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; i++) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return i == a.size() && !b[i];
}

}  // namespace host

#endif
