#include "tools/qhost/io/looks_like_utf8.h"

#include <stdint.h>
#include <string.h>

namespace qhost {

namespace {

// The length of the valid UTF-8 sequence at s (s[0] >= 0x80, s < end): 2 to
// 4; 0 when it is invalid; -1 when end comes first, every byte before it
// valid so far.
int SequenceLength(const unsigned char *s, const unsigned char *end) {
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
    return 0;  // a continuation byte without its lead, C0, C1, F5..FF
  }
  for (int i = 1; i < length; i++) {
    if (s + i == end) return -1;
    if (s[i] < low || s[i] > high) return 0;
    low = 0x80, high = 0xBF;
  }
  return length;
}

}  // namespace

bool LooksLikeUtf8(const unsigned char *bytes, size_t n) {
  const unsigned char *p = bytes, *const end = bytes + (n < kUtf8SniffBytes ? n : kUtf8SniffBytes);
  const bool mark = end - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
  int sequences = 0;
  bool longSequence = false;
  // Invariant: [bytes, p) is valid UTF-8 holding `sequences` multi-byte
  // sequences.
  while (p < end) {
    uint64_t word;
    if (end - p >= 8 && (memcpy(&word, p, 8), (word & 0x8080808080808080u) == 0)) {
      p += 8;  // eight ASCII bytes
      continue;
    }
    if (*p < 0x80) {
      p++;
      continue;
    }
    const int length = SequenceLength(p, end);
    if (length < 0) break;  // cut off where the bytes given end
    if (length == 0) return false;
    sequences++;
    longSequence = longSequence || length >= 3;
    p += length;
  }
  return mark || (sequences >= kUtf8SniffSequences && longSequence);
}

}  // namespace qhost
