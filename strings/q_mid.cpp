// Q_Mid: a piece of the source by character position and count.
#include "frame/plugin_frame.h"
#include "sjis/units/long_walks.h"
#include "strings/string_methods.h"

HostString Q_Mid(HostString source, int32_t start, int32_t length) {
  ByteSpan text = ReadHostString(source);
  const int32_t n = text.length;
  if (n == 0) return BuildSpan(ByteSpan{EmptyText, 0});
  // A start of 0 or less never counts down to the first character: the skip
  // runs off the end and the piece is empty.
  int64_t offset = start > 0 ? SkipChars(text.bytes, n, start - 1) : n;
  if (offset >= n) return BuildSpan(ByteSpan{text.bytes + n, 0});
  int32_t at = static_cast<int32_t>(offset);
  // A negative length never counts down either: the piece runs to the end.
  int64_t count = SkipChars(text.bytes + at, n - at, length < 0 ? INT32_MAX : length);
  // A lone lead byte at the end is taken as the one byte that is there.
  if (count > n - at) count = n - at;
  return BuildSpan(ByteSpan{text.bytes + at, static_cast<int32_t>(count)});
}
