// Small helpers for tests that handle text as raw bytes.
#ifndef TESTS_BYTES_H
#define TESTS_BYTES_H

#include <stdio.h>

#include <string>

// "61 82 A0" style: each byte in hexadecimal, printable ASCII as itself.
inline std::string Hex(const std::string &bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char piece[8];
    if (c > 0x20 && c < 0x7F) snprintf(piece, sizeof piece, "%c", c);
    else snprintf(piece, sizeof piece, "%02X", c);
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return "'" + out + "'";
}

// "a\x00b"_b keeps its zero bytes.
inline std::string operator""_b(const char *s, size_t n) { return std::string(s, n); }

inline const unsigned char *U(const std::string &s) {
  return reinterpret_cast<const unsigned char *>(s.data());
}

#endif
