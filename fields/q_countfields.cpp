// Q_CountFields: one more field than there are separator occurrences.
#include "fields/field_methods.h"
#include "fields/field_walk.h"

int32_t Q_CountFields(HostString source, HostString separator) {
  ByteSpan text = ReadHostString(source), sep = ReadHostString(separator);
  if (sep.length == 0) return 0;
  Separator s;
  if (!PrepareSeparator(&s, sep)) return 1;
  FieldCursor cursor = StartCursor(text);
  const int32_t occurrences = INT32_MAX - SkipSeparators(&cursor, s, INT32_MAX);
  ReleaseSeparator(&s);
  // Only a 2^31 - 1 byte text made of a one-byte separator has one field
  // more than an Integer holds; it is answered with the largest Integer.
  return occurrences < INT32_MAX ? occurrences + 1 : INT32_MAX;
}
