#include "sjis/char_model.h"

// The walks keep their position unsigned: after a lone lead byte it reaches
// n + 1, which for n = 2^31 - 1 no longer fits a signed 32-bit value.

int32_t CountChars(const unsigned char *s, int32_t n) {
  if (n <= 0) return 0;
  uint32_t end = static_cast<uint32_t>(n), pos = 0;
  int32_t count = 0;
  while (pos < end) {
    pos += static_cast<uint32_t>(CharWidth(s[pos]));
    count++;
  }
  return count;
}

int64_t SkipChars(const unsigned char *s, int32_t n, int32_t k) {
  uint32_t end = n > 0 ? static_cast<uint32_t>(n) : 0, pos = 0;
  for (; k > 0 && pos < end; k--) pos += static_cast<uint32_t>(CharWidth(s[pos]));
  return pos;
}

const unsigned char *LeadRunStart(const unsigned char *s, const unsigned char *p) {
  while (p > s && IsLeadByte(p[-1])) p--;
  return p;
}

bool IsCharBoundary(const unsigned char *s, const unsigned char *p) {
  return ((p - LeadRunStart(s, p)) & 1) == 0;
}
