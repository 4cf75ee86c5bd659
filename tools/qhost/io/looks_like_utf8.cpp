#include "tools/qhost/io/looks_like_utf8.h"

#include <stdint.h>
#include <string.h>

#include "tools/qhost/io/utf8.h"

namespace qhost {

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
    const int length = Utf8SequenceLength(p, end);
    if (length < 0) break;  // cut off where the bytes given end
    if (length == 0) return false;
    sequences++;
    longSequence = longSequence || length >= 3;
    p += length;
  }
  return mark || (sequences >= kUtf8SniffSequences && longSequence);
}

}  // namespace qhost
