// Q_CountFields: one more field than there are separator occurrences.
#include "fields/field_methods.h"
#include "fields/field_walk.h"
#include "frame/integer_result.h"

int32_t Q_CountFields(HostString source, HostString separator) {
  ByteSpan text = ReadHostString(source), sep = ReadHostString(separator);
  if (sep.length == 0) return 0;
  const Separator s(sep);
  if (!s.table.built) return 1;
  FieldCursor cursor = StartCursor(text);
  const int32_t occurrences = INT32_MAX - SkipSeparators(&cursor, s, INT32_MAX);
  // 2^31 fields for a 2^31 - 1 byte text made of a one-byte separator.
  return ClampToInteger(int64_t{occurrences} + 1);
}
