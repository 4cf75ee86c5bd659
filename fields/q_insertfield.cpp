// Q_InsertField: a new field before field n.
#include "fields/field_edit.h"
#include "fields/field_methods.h"

// Cuts the source where field n begins and writes `value` and one separator into the gap: 'a,b'
// with field 2 and 'X' gives 'a,' + 'X,' + 'b'.
HostString Q_InsertField(HostString source, HostString separator, int32_t fieldNumber,
                         HostString value) {
  ByteSpan with = ReadHostString(value);
  FieldEdit edit(source, separator, fieldNumber);
  if (!edit.located) return BuildUnchanged(source);
  if (edit.missing > 0) return PadBeyondLast(&edit, source, with);
  const ByteSpan sep = edit.separator.text, rest = {edit.cursor.start, edit.cursor.n};
  ResultBuffer *out = &edit.result;
  // Summed in 64 bits, since the lengths together can pass 2^31 - 1.
  if (!StartWithHead(&edit) ||
      !Reserve(out, static_cast<int64_t>(out->used) + with.length + sep.length + rest.length))
    return Unchanged(&edit, source);
  Put(out, with);
  Put(out, sep);
  Put(out, rest);
  return FinishEdit(&edit, out->used);
}
