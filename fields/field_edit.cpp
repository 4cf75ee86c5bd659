#include "fields/field_edit.h"

#include "sjis/debug_assert.h"

HostString Unchanged(FieldEdit *edit, HostString source) {
  ReleaseResult(&edit->result);
  return BuildUnchanged(source);
}

HostString PadBeyondLast(FieldEdit *edit, HostString source, ByteSpan value) {
  QP_DASSERT(edit->missing > 0);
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
