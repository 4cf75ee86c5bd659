// Q_InStrB, Q_InStrComp, Q_InStr: forward search from a start position.
#include "frame/plugin_frame.h"
#include "sjis/char_model.h"
#include "sjis/search.h"
#include "strings/string_methods.h"

enum Unit { kBytes, kChars };

static int32_t SearchForward(int32_t start, HostString source, HostString find, SearchFunction search,
                             bool fold, Unit unit) {
  ByteSpan text = ReadHostString(source), pattern = ReadHostString(find);
  if (start <= 0 || pattern.length == 0) return 0;
  ShiftTable table;
  if (!BuildShiftTable(&table, pattern.bytes, pattern.length, fold, kForward)) return 0;
  // Where position `start` begins: n + 1 after a lone lead byte, and any
  // offset at all for bytes; beyond the end nothing is searched.
  int64_t b = unit == kBytes ? start - 1 : SkipChars(text.bytes, text.length, start - 1);
  const unsigned char *found = nullptr;
  if (b <= text.length) {
    int32_t at = static_cast<int32_t>(b);
    found = search(text.bytes + at, text.length - at, pattern.bytes, pattern.length, &table);
  }
  FreeShiftTable(&table);
  if (!found) return 0;
  int32_t o = static_cast<int32_t>(found - text.bytes);
  return unit == kBytes ? o + 1 : CountChars(text.bytes, o + 1);
}

int32_t Q_InStrB(int32_t start, HostString source, HostString find) {
  return SearchForward(start, source, find, SearchBytes, kExact, kBytes);
}

int32_t Q_InStrComp(int32_t start, HostString source, HostString find) {
  return SearchForward(start, source, find, SearchChars, kExact, kChars);
}

int32_t Q_InStr(int32_t start, HostString source, HostString find) {
  return SearchForward(start, source, find, SearchCharsFolded, kFold, kChars);
}
