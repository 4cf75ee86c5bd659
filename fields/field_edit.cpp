#include "fields/field_edit.h"

bool LocateField(FieldEdit *edit, HostString source, HostString separator, int32_t fieldNumber) {
  edit->text = ReadHostString(source);
  ByteSpan sep = ReadHostString(separator);
  if (sep.length == 0 || !PrepareSeparator(&edit->separator, sep)) return false;
  edit->cursor = StartCursor(edit->text);
  edit->missing = SkipSeparators(&edit->cursor, edit->separator, SkipsToField(fieldNumber));
  return true;
}

bool StartWithHead(FieldEdit *edit) {
  const int32_t head = HeadLength(*edit);
  if (head == 0) return true;
  if (!Reserve(&edit->result, head)) return false;
  Put(&edit->result, edit->text.bytes, head);
  return true;
}

HostString FinishEdit(FieldEdit *edit, int32_t length) {
  ReleaseSeparator(&edit->separator);
  return BuildResult(&edit->result, length);
}

HostString Unchanged(FieldEdit *edit, HostString source) {
  ReleaseResult(&edit->result);
  ReleaseSeparator(&edit->separator);
  return BuildUnchanged(source);
}

HostString PadBeyondLast(FieldEdit *edit, HostString source, ByteSpan value) {
  const ByteSpan sep = edit->separator.text;
  ResultBuffer *out = &edit->result;
  // At most 2^31 - 2 missing separators of at most 2^31 - 1 bytes each.
  const int64_t padding = static_cast<int64_t>(edit->missing) * sep.length;
  if (!Reserve(out, edit->text.length + padding + value.length)) return Unchanged(edit, source);
  Put(out, edit->text);
  // The padding doubles itself: each copy takes what is already written.
  unsigned char *pad = out->bytes + out->used;
  Put(out, sep);
  for (int32_t done = sep.length; done < padding;) {
    int32_t more = static_cast<int32_t>(padding - done < done ? padding - done : done);
    Put(out, pad, more);
    done += more;
  }
  Put(out, value);
  return FinishEdit(edit, out->used);
}
