// Q_RemoveField: field n taken out together with one separator next to it.
#include "fields/field_edit.h"
#include "fields/field_methods.h"

HostString Q_RemoveField(HostString source, HostString separator, int32_t fieldNumber) {
  FieldEdit edit(source, separator, fieldNumber);
  if (!edit.located) return BuildUnchanged(source);
  if (edit.missing > 0) return Unchanged(&edit, source);  // nothing there to remove
  if (!StartWithHead(&edit)) return Unchanged(&edit, source);
  ResultBuffer *out = &edit.result;
  const int32_t head = out->used;
  const unsigned char *after = nullptr;
  if (edit.cursor.n > 0) {
    // A middle field goes with the occurrence after it: the tail follows the
    // head.  The last field carries nothing over, and the buffer is still
    // resized, to the head's size (see field_edit.h).
    after = NextSeparator(edit.cursor, edit.separator);
    const unsigned char *tail = after ? after + edit.separator.text.length : TextEnd(edit);
    const int32_t carried = static_cast<int32_t>(TextEnd(edit) - tail);
    if (!Reserve(out, static_cast<int64_t>(head) + carried)) return Unchanged(&edit, source);
    Put(out, tail, carried);
  }
  // The last of several fields takes the occurrence before it along: the
  // head's own last bytes, as long as the separator argument.
  const int32_t length = !after && head > 0 ? head - edit.separator.text.length : out->used;
  return FinishEdit(&edit, length);
}
