#include "fields/field_edit.h"

#include <string.h>

bool LocateField(FieldEdit *edit, HostString source, HostString separator, int32_t fieldNumber) {
  edit->text = ReadHostString(source);
  ByteSpan sep = ReadHostString(separator);
  edit->buffer = nullptr;
  edit->used = 0;
  if (sep.length == 0 || !PrepareSeparator(&edit->separator, sep)) return false;
  edit->cursor = StartCursor(edit->text);
  edit->missing = SkipSeparators(&edit->cursor, edit->separator, SkipsToField(fieldNumber));
  return true;
}

bool StartWithHead(FieldEdit *edit) {
  int32_t head = HeadLength(*edit);
  if (head == 0) return true;
  edit->buffer = static_cast<unsigned char *>(AllocateBuffer(head));
  if (!edit->buffer) return false;
  Put(edit, edit->text.bytes, head);
  return true;
}

bool ResizeTo(FieldEdit *edit, int64_t size) {
  if (size > INT32_MAX) return false;
  void *resized = ResizeBuffer(edit->buffer, static_cast<int32_t>(size));
  if (!resized) return false;
  edit->buffer = static_cast<unsigned char *>(resized);
  return true;
}

void Put(FieldEdit *edit, const unsigned char *bytes, int32_t count) {
  if (count <= 0) return;
  memcpy(edit->buffer + edit->used, bytes, static_cast<size_t>(count));
  edit->used += count;
}

HostString FinishEdit(FieldEdit *edit, int32_t length) {
  ReleaseSeparator(&edit->separator);
  return BuildAndRelease(edit->buffer, length);
}

HostString Unchanged(FieldEdit *edit, HostString source) {
  ReleaseBuffer(edit->buffer);
  edit->buffer = nullptr;
  ReleaseSeparator(&edit->separator);
  return BuildUnchanged(source);
}

HostString PadBeyondLast(FieldEdit *edit, HostString source, ByteSpan value) {
  const ByteSpan sep = edit->separator.text;
  // At most 2^31 - 2 missing separators of at most 2^31 - 1 bytes each.
  const int64_t padding = static_cast<int64_t>(edit->missing) * sep.length;
  const int64_t size = edit->text.length + padding + value.length;
  if (size > INT32_MAX || !StartWithHead(edit) || !ResizeTo(edit, size))
    return Unchanged(edit, source);
  Put(edit, edit->cursor.start, edit->cursor.remaining);
  // The padding doubles itself: each copy takes what is already written.
  unsigned char *pad = edit->buffer + edit->used;
  Put(edit, sep);
  for (int32_t done = sep.length; done < padding;) {
    int32_t more = static_cast<int32_t>(padding - done < done ? padding - done : done);
    Put(edit, pad, more);
    done += more;
  }
  Put(edit, value);
  return FinishEdit(edit, edit->used);
}
