// Q_FieldTop: where the field that holds a byte position begins.
#include "fields/field_methods.h"
#include "fields/field_walk.h"

int32_t Q_FieldTop(HostString source, HostString separator, int32_t Point) {
  ByteSpan text = ReadHostString(source), sep = ReadHostString(separator);
  if (sep.length == 0 || Point > text.length) return 0;
  Separator s;
  if (!PrepareSeparator(&s, sep)) return 1;
  FieldAt at = FieldAtPosition(text, s, Point);
  ReleaseSeparator(&s);
  return at.offset + 1;
}
