// Q_InStrB, Q_InStrComp, Q_InStr: forward search from a start position.
#include "frame/plugin_frame.h"
#include "sjis/always_inline.h"
#include "sjis/search/search.h"
#include "sjis/units/long_walks.h"
#include "strings/string_methods.h"

// Inline into each entry, so that each runs with its kind known.
static QP_ALWAYS_INLINE int32_t SearchForward(int32_t start, HostString source, HostString find,
                                              const SearchKind &kind) {
  ByteSpan text = ReadHostString(source), pattern = ReadHostString(find);
  if (start <= 0 || pattern.length == 0) return 0;
  const ScopedShiftTable table(pattern.bytes, pattern.length, kind);
  if (!table.built) return 0;
  // Where position `start` begins: n + 1 after a lone lead byte, and any
  // offset at all for bytes; beyond the end nothing is searched.
  const bool bytes = kind.positions == Positions::kBytes;
  int64_t b = bytes ? start - 1 : SkipChars(text.bytes, text.length, start - 1);
  const unsigned char *found = nullptr;
  int32_t before = 0;  // characters from b up to the occurrence
  if (b <= text.length) {
    int32_t at = static_cast<int32_t>(b);
    found = bytes ? Search(table, text.bytes + at, text.length - at)
                  : SearchCountingChars(table, text.bytes + at, text.length - at, &before);
  }
  if (!found) return 0;
  // A character search found it after all start - 1 characters before b
  // (the skip that stops early stops at the end, where nothing is found).
  return bytes ? static_cast<int32_t>(found - text.bytes) + 1 : start + before;
}

int32_t Q_InStrB(int32_t start, HostString source, HostString find) {
  return SearchForward(start, source, find, kFindBytes);
}

int32_t Q_InStrComp(int32_t start, HostString source, HostString find) {
  return SearchForward(start, source, find, kFindChars);
}

int32_t Q_InStr(int32_t start, HostString source, HostString find) {
  return SearchForward(start, source, find, kFindCharsFolded);
}
