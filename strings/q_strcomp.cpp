// Q_StrComp: the three comparators, chosen by mode.
#include "frame/plugin_frame.h"
#include "sjis/compare/compare.h"
#include "strings/string_methods.h"

// Reads both strings as byte spans and passes them, in argument order, to the comparator that mode
// picks.
int32_t Q_StrComp(HostString string1, HostString string2, int32_t mode) {
  ByteSpan a = ReadHostString(string1), b = ReadHostString(string2);
  switch (mode) {
    case 0: return CompareBytes(a.bytes, a.length, b.bytes, b.length);
    // "abc" against "ABC" gives -32 here, but 32 in mode 0 and 0 in mode 2.
    case 1: return CompareCharsWithTieBreak(a.bytes, a.length, b.bytes, b.length);
    case 2: return CompareCharsFolded(a.bytes, a.length, b.bytes, b.length);
    default: return 0;
  }
}
