// Q_NthFieldTop: where a field begins, by its number.
#include "fields/field_methods.h"
#include "fields/field_walk.h"

int32_t Q_NthFieldTop(HostString source, HostString separator, int32_t fieldNumber) {
  ByteSpan text = ReadHostString(source), sep = ReadHostString(separator);
  if (sep.length == 0) return 0;
  Separator s;
  if (!PrepareSeparator(&s, sep)) return 1;
  FieldCursor cursor = StartCursor(text);
  SkipSeparators(&cursor, s, SkipsToField(fieldNumber));  // beyond: the last field
  ReleaseSeparator(&s);
  int32_t offset = CursorOffset(cursor, text);
  // The empty field after a trailing separator begins at length + 1, which
  // only a 2^31 - 1 byte text cannot give; it is answered with the largest
  // Integer.
  return offset < INT32_MAX ? offset + 1 : INT32_MAX;
}
