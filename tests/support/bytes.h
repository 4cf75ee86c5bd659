// Small helpers for tests that handle text as raw bytes.
#ifndef TESTS_SUPPORT_BYTES_H
#define TESTS_SUPPORT_BYTES_H

#include <stddef.h>

#include <string>

#include "host/hex.h"

// "a\x00b"_b keeps its zero bytes.
inline std::string operator""_b(const char *s, size_t n) { return std::string(s, n); }

inline const unsigned char *U(const std::string &s) {
  return reinterpret_cast<const unsigned char *>(s.data());
}

#endif
