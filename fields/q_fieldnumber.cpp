// Q_FieldNumber: the number of the field that holds a byte position.  The
// parameter is a position, although the host's declaration names it
// fieldNumber.
#include "fields/field_methods.h"
#include "fields/field_walk.h"

int32_t Q_FieldNumber(HostString source, HostString separator, int32_t fieldNumber) {
  const int32_t position = fieldNumber;
  ByteSpan text = ReadHostString(source), sep = ReadHostString(separator);
  if (sep.length == 0 || position > text.length) return 0;
  Separator s;
  if (!PrepareSeparator(&s, sep)) return 1;
  FieldAt at = FieldAtPosition(text, s, position);
  ReleaseSeparator(&s);
  return at.number;
}
