// Q_ChangeField: new bytes for field n, the separators around it kept.
#include "fields/field_edit.h"
#include "fields/field_methods.h"

// Walks to field n, then joins the head, `value` and the source from the next separator on:
// 'a,b,c' with field 2 and 'XY' gives 'a,' + 'XY' + ',c'.
HostString Q_ChangeField(HostString source, HostString separator, int32_t fieldNumber,
                         HostString value) {
  ByteSpan with = ReadHostString(value);
  FieldEdit edit(source, separator, fieldNumber);
  if (!edit.located) return BuildUnchanged(source);
  if (edit.missing > 0) return PadBeyondLast(&edit, source, with);
  // Null when field n is the last one, the empty field after a trailing separator included.
  const unsigned char *after =
      edit.cursor.n > 0 ? NextSeparator(edit.cursor, edit.separator) : nullptr;
  ResultBuffer *out = &edit.result;
  if (!StartWithHead(&edit) || !Reserve(out, static_cast<int64_t>(out->used) + with.length))
    return Unchanged(&edit, source);
  Put(out, with);
  if (after) {  // a second request, for the rest (see field_edit.h)
    // Counted from the occurrence itself, so the source's separator keeps its own bytes.
    const int32_t carried = static_cast<int32_t>(TextEnd(edit) - after);
    if (!Reserve(out, static_cast<int64_t>(out->used) + carried)) return Unchanged(&edit, source);
    Put(out, after, carried);
  }
  return FinishEdit(&edit, out->used);
}
