// Bytes as messages show them, for the host stand-in's users: the tests,
// the fuzzers and their differential check.
#ifndef HOST_HEX_H
#define HOST_HEX_H

#include <stdio.h>

#include <string>

// "'61 82 A0'" style: each byte in hexadecimal, printable ASCII as itself,
// all in quotes.  Inline, so that tests that do not link the stand-in can
// show their bytes the same way.
inline std::string Hex(const std::string &bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char piece[8];
    if (c > 0x20 && c < 0x7F)
      snprintf(piece, sizeof piece, "%c", c);
    else
      snprintf(piece, sizeof piece, "%02X", c);
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return "'" + out + "'";
}

#endif
