// Q_ToByteLength and Q_ToWordLength: character counts to byte counts and
// back.
#include "frame/plugin_frame.h"
#include "sjis/char_model.h"
#include "strings/string_methods.h"

int32_t Q_ToByteLength(HostString source, int32_t length) {
  ByteSpan text = ReadHostString(source);
  if (length <= 0) return 0;
  int64_t bytes = SkipChars(text.bytes, text.length, length);
  // n + 1 after a lone lead byte; only a 2^31 - 1 byte source cannot say so.
  return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

int32_t Q_ToWordLength(HostString source, int32_t length) {
  ByteSpan text = ReadHostString(source);
  if (text.length < length || length <= 0) return 0;
  return CountChars(text.bytes, length);
}
