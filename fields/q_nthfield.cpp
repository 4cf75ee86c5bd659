// Q_NthField: the bytes of one field, taken in place from the source.
#include "fields/field_methods.h"
#include "fields/field_walk.h"

HostString Q_NthField(HostString source, HostString separator, int32_t fieldNumber) {
  ByteSpan text = ReadHostString(source), sep = ReadHostString(separator);
  if (sep.length == 0 || fieldNumber == 0) return nullptr;
  const Separator s(sep);
  // Without a table nothing can be searched: the text reads as one field.
  if (!s.table.built) return fieldNumber <= 1 ? BuildSpan(text) : nullptr;
  FieldCursor cursor = StartCursor(text);
  if (SkipSeparators(&cursor, s, SkipsToField(fieldNumber)) > 0) return nullptr;
  const unsigned char *end = NextSeparator(cursor, s);
  int32_t length = end ? static_cast<int32_t>(end - cursor.start) : cursor.n;
  return BuildSpan(ByteSpan{cursor.start, length});
}
