#include "fields/field_walk.h"

#include "sjis/debug_assert.h"
#include "sjis/search/pass_occurrences.h"
#include "sjis/search/search.h"

// Out of line: the table's set-up, once per call, need not be copied into
// every method.
Separator::Separator(ByteSpan bytes)
    : text(bytes), table(bytes.bytes, bytes.length, kFindCharsFolded) {}

int32_t SkipSeparators(FieldCursor *cursor, const Separator &separator, int32_t k) {
  if (k <= 0) return 0;
  return static_cast<int32_t>(k - PassOccurrences(separator.table, cursor, k));
}

FieldAt FieldAtPosition(ByteSpan text, const Separator &separator, int32_t position) {
  QP_DASSERT(position <= text.length);
  // The walk moves past an occurrence when the field after it begins before
  // byte `position`: when the occurrence lies wholly inside the first
  // position - 1 bytes, where the walk meets the same occurrences as in
  // the whole text.
  RegionCursor cursor = {text.bytes, position > 1 ? position - 1 : 0};
  const int64_t passed = PassOccurrences(separator.table, &cursor, INT64_MAX);
  // Each occurrence takes a byte at least, so passed + 1 <= position.
  QP_DASSERT(passed < (position > 1 ? position : 1));
  return FieldAt{static_cast<int32_t>(passed + 1), static_cast<int32_t>(cursor.start - text.bytes)};
}

bool FindFieldHolding(HostString source, HostString separator, int32_t position, FieldAt *at) {
  ByteSpan text = ReadHostString(source), sep = ReadHostString(separator);
  if (sep.length == 0 || position > text.length) return false;
  const Separator s(sep);
  *at = s.table.built ? FieldAtPosition(text, s, position) : FieldAt{1, 0};
  return true;
}
