// What the three editing methods share: locating field n with the field
// walk, and the one result buffer they assemble their text in.
//
// Pieces of the source once the cursor stands on field n:
//   head   the text before field n; empty for field 1, otherwise ending with
//          the separator occurrence before field n
//   rest   field n and everything after it: the cursor's remaining bytes
// The buffer is first allocated for the head (not at all for an empty head),
// then resized to the exact size of the result, and each further piece is
// copied in once behind what is there.
#ifndef FIELDS_FIELD_EDIT_H
#define FIELDS_FIELD_EDIT_H

#include <stdint.h>

#include "fields/field_walk.h"
#include "frame/plugin_frame.h"

struct FieldEdit {
  ByteSpan text;            // the source
  Separator separator;      // prepared, released by FinishEdit or Unchanged
  FieldCursor cursor;       // on field n, or on the last field when missing
  int32_t missing;          // separators missing before field n; 0 if it exists
  unsigned char *buffer;    // the result so far; null until first allocated
  int32_t used;             // bytes of the result in the buffer
};

// Reads the arguments, prepares the separator and walks to field
// `fieldNumber` (field 1 for numbers of 1 or less).  False, with nothing
// held, for an empty separator or when the table cannot be built: the
// caller gives BuildUnchanged of the source.
bool LocateField(FieldEdit *edit, HostString source, HostString separator, int32_t fieldNumber);

// The head's length: the cursor's offset.
inline int32_t HeadLength(const FieldEdit &edit) { return CursorOffset(edit.cursor, edit.text); }

// The first byte after the end of the source.
inline const unsigned char *TextEnd(const FieldEdit &edit) {
  return edit.text.bytes + edit.text.length;
}

// Allocates the buffer for the head and copies the head in; an empty head
// allocates nothing.  False when the allocation fails.
bool StartWithHead(FieldEdit *edit);

// Resizes the buffer to exactly `size` bytes (allocating it when none is
// held; 0 bytes gives a usable buffer).  A size past 2^31 - 1 fails like a
// failed resize.  On failure the buffer held so far stays held.
bool ResizeTo(FieldEdit *edit, int64_t size);

// Copies `count` bytes behind the result so far; the buffer has the room.
void Put(FieldEdit *edit, const unsigned char *bytes, int32_t count);
inline void Put(FieldEdit *edit, ByteSpan piece) { Put(edit, piece.bytes, piece.length); }

// Releases the table, then builds the result from the first `length` bytes
// of the buffer and releases the buffer (a null buffer builds from 0 bytes).
HostString FinishEdit(FieldEdit *edit, int32_t length);

// Releases the buffer (if one is held) and the table, then gives the source
// unchanged: every failure path, and whatever has nothing to change.
HostString Unchanged(FieldEdit *edit, HostString source);

// Field n lies beyond the last field (missing > 0): the whole source, then
// the `separator` argument once for each missing separator, then `value`,
// so that value becomes field n.  The source unchanged when memory runs out
// or the result would pass 2^31 - 1 bytes.
HostString PadBeyondLast(FieldEdit *edit, HostString source, ByteSpan value);

#endif
