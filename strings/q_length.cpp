// Q_ToByteLength and Q_ToWordLength: character counts to byte counts and
// back.
#include "frame/integer_result.h"
#include "frame/plugin_frame.h"
#include "sjis/units/long_walks.h"
#include "strings/string_methods.h"

int32_t Q_ToByteLength(HostString source, int32_t length) {
  ByteSpan text = ReadHostString(source);
  if (length <= 0) return 0;
  // n + 1 after a lone lead byte.
  return ClampToInteger(SkipChars(text.bytes, text.length, length));
}

int32_t Q_ToWordLength(HostString source, int32_t length) {
  ByteSpan text = ReadHostString(source);
  if (text.length < length || length <= 0) return 0;
  return CountChars(text.bytes, length);
}
