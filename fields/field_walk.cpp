#include "fields/field_walk.h"

#include "sjis/search.h"

bool PrepareSeparator(Separator *separator, ByteSpan text) {
  separator->text = text;
  return BuildShiftTable(&separator->table, text.bytes, text.length, kFindCharsFolded);
}

void ReleaseSeparator(Separator *separator) { FreeShiftTable(&separator->table); }

int32_t SkipSeparators(FieldCursor *cursor, const Separator &separator, int32_t k) {
  for (int32_t passed = 0; passed < k; passed++) {
    const unsigned char *occurrence = NextSeparator(*cursor, separator);
    if (!occurrence) return k - passed;
    Advance(cursor, occurrence, separator);
  }
  return 0;
}

FieldAt FieldAtPosition(ByteSpan text, const Separator &separator, int32_t position) {
  FieldCursor cursor = StartCursor(text);
  FieldAt at = {0, 0};
  for (;;) {
    at.number++;
    at.offset = CursorOffset(cursor, text);
    const unsigned char *occurrence = NextSeparator(cursor, separator);
    if (!occurrence) break;
    Advance(&cursor, occurrence, separator);
    // Offsets, never addresses, are compared with the position.
    if (CursorOffset(cursor, text) >= position) break;
  }
  return at;
}

bool FindFieldHolding(HostString source, HostString separator, int32_t position, FieldAt *at) {
  ByteSpan text = ReadHostString(source), sep = ReadHostString(separator);
  if (sep.length == 0 || position > text.length) return false;
  Separator s;
  if (!PrepareSeparator(&s, sep)) {
    *at = FieldAt{1, 0};
    return true;
  }
  *at = FieldAtPosition(text, s, position);
  ReleaseSeparator(&s);
  return true;
}
