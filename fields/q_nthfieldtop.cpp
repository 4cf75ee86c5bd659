// Q_NthFieldTop: where a field begins, by its number.
#include "fields/field_methods.h"
#include "fields/field_walk.h"
#include "frame/integer_result.h"

int32_t Q_NthFieldTop(HostString source, HostString separator, int32_t fieldNumber) {
  ByteSpan text = ReadHostString(source), sep = ReadHostString(separator);
  if (sep.length == 0) return 0;
  const Separator s(sep);
  if (!s.table.built) return 1;
  FieldCursor cursor = StartCursor(text);
  SkipSeparators(&cursor, s, SkipsToField(fieldNumber));  // beyond: the last field
  // The empty field after a trailing separator begins at length + 1.
  return ClampToInteger(int64_t{CursorOffset(cursor, text)} + 1);
}
