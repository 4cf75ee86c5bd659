// Q_InBackStrB, Q_InBackStrComp, Q_InBackStr: backward search, with
// positions counted from the end of the source.
#include "frame/plugin_frame.h"
#include "sjis/always_inline.h"
#include "sjis/search/search.h"
#include "sjis/units/long_walks.h"
#include "strings/string_methods.h"

// Inline into each entry, so that each runs with its kind known.
static QP_ALWAYS_INLINE int32_t SearchBackward(int32_t start, HostString source, HostString find,
                                               const SearchKind &kind) {
  ByteSpan text = ReadHostString(source), pattern = ReadHostString(find);
  if (start <= 0 || pattern.length == 0) return 0;
  const ScopedShiftTable table(pattern.bytes, pattern.length, kind);
  if (!table.built) return 0;
  const int32_t n = text.length, m = pattern.length;
  const bool bytes = kind.positions == Positions::kBytes;
  // b: the offset where position `start` from the end begins.  Below 0 for a
  // byte start beyond the beginning; the character methods then take the
  // first character.
  const int64_t b =
      bytes ? static_cast<int64_t>(n) - start : CharStartFromEnd(text.bytes, n, start);
  // The region ends with the last byte an occurrence at b would take.
  int64_t end = (b + m - 1 > 0 ? b + m - 1 : 0) + 1;
  int32_t L = end < n ? static_cast<int32_t>(end) : n;
  // After b lie exactly start characters when b > 0: then the occurrence's
  // position is start plus the characters from it up to b, counted as the
  // search goes.
  int32_t before = 0;
  const unsigned char *found =
      bytes || b <= 0
          ? Search(table, text.bytes, L)
          : SearchBackCountingChars(table, text.bytes, L, static_cast<int32_t>(b), &before);
  if (!found) return 0;
  int32_t o = static_cast<int32_t>(found - text.bytes);
  if (bytes) return n - o;
  return b > 0 ? start + before : CountChars(found, n - o);
}

int32_t Q_InBackStrB(int32_t start, HostString source, HostString find) {
  return SearchBackward(start, source, find, kFindBytesBack);
}

int32_t Q_InBackStrComp(int32_t start, HostString source, HostString find) {
  return SearchBackward(start, source, find, kFindCharsBack);
}

int32_t Q_InBackStr(int32_t start, HostString source, HostString find) {
  return SearchBackward(start, source, find, kFindCharsFoldedBack);
}
