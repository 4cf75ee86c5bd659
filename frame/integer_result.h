// Integer results: the host's Integer is a signed 32-bit number.
#ifndef FRAME_INTEGER_RESULT_H
#define FRAME_INTEGER_RESULT_H

#include <stdint.h>

// A count or a 1-based position (0 or more) as an Integer result.  On a host
// string of 2^31 - 1 bytes such a value can be 2^31, one more than an
// Integer holds; it is answered with the largest Integer, 2^31 - 1.
inline int32_t ClampToInteger(int64_t value) {
  return value < INT32_MAX ? static_cast<int32_t>(value) : INT32_MAX;
}

#endif
