// What the three editing methods share: locating field n with the field
// walk, and the one result buffer they assemble their text in.
//
// Pieces of the source once the cursor stands on field n:
//   head   the text before field n; empty for field 1, otherwise ending with
//          the separator occurrence before field n
//   rest   field n and everything after it: the cursor's remaining bytes
// Each piece is copied into the buffer once, and the buffer is never made
// larger than the result.  For a field that exists its reservations are
// part of each method's contract and follow the same steps (each one a heap
// request once the buffer passes kLocalResultBytes, frame/result_buffer.h):
// the head first (nothing for an empty head), then the buffer resized for
// what follows:
//   Q_InsertField  once, to the whole result;
//   Q_RemoveField  once, to the head and the tail (for the last field to the
//                  head's own size; none when field n is the empty last one);
//   Q_ChangeField  twice, to the head and value, then to the whole result
//                  when an occurrence follows field n.
// Beyond the last field the result is reserved at once (PadBeyondLast).
#ifndef FIELDS_FIELD_EDIT_H
#define FIELDS_FIELD_EDIT_H

#include <stdint.h>

#include "fields/field_walk.h"
#include "frame/plugin_frame.h"
#include "frame/result_buffer.h"
#include "sjis/always_inline.h"

// An edit in progress, which owns what it holds: the separator's table and
// the result buffer are released when the edit's scope ends, on every way
// out of the method (the buffer unless FinishEdit has handed it over).
// Made by reading the arguments, preparing the separator and walking to
// field `fieldNumber` (field 1 for numbers of 1 or less); `located` is
// false for an empty separator or when the table cannot be built, and the
// caller then gives BuildUnchanged of the source.  (The walk and the two
// steps after it are inline: an edit of a short record takes each once.)
struct FieldEdit {
  QP_ALWAYS_INLINE FieldEdit(HostString source, HostString separatorString, int32_t fieldNumber)
      : text(ReadHostString(source)), separator(ReadHostString(separatorString)) {
    located = separator.table.built;
    if (!located) return;
    cursor = StartCursor(text);
    missing = SkipSeparators(&cursor, separator, SkipsToField(fieldNumber));
  }
  // Inline, and a call only while a heap block is held: every call of an
  // edit on a short record passes here.
  ~FieldEdit() {
    if (OnHeap(result)) ReleaseResult(&result);
  }
  FieldEdit(const FieldEdit &) = delete;
  FieldEdit &operator=(const FieldEdit &) = delete;

  ByteSpan text;        // the source
  Separator separator;  // its table built, unless `located` is false
  FieldCursor cursor;   // on field n, or on the last field when missing
  int32_t missing;      // separators missing before field n; 0 if it exists
  ResultBuffer result;  // the result so far
  bool located;
};

inline int32_t HeadLength(const FieldEdit &edit) { return CursorOffset(edit.cursor, edit.text); }

inline const unsigned char *TextEnd(const FieldEdit &edit) {
  return edit.text.bytes + edit.text.length;
}

// Reserves the buffer for the head and copies the head in; an empty head
// requests nothing.  False when the request fails.
inline bool StartWithHead(FieldEdit *edit) {
  const int32_t head = HeadLength(*edit);
  if (head == 0) return true;
  if (!Reserve(&edit->result, head)) return false;
  Put(&edit->result, edit->text.bytes, head);
  return true;
}

// Builds the result from the first `length` bytes of the buffer and hands
// the buffer over (BuildResult).
inline HostString FinishEdit(FieldEdit *edit, int32_t length) {
  return BuildResult(&edit->result, length);
}

// Gives the source unchanged: every failure path, and whatever has nothing
// to change.  The buffer goes first, before the host copies the source, so
// that an edit whose request failed does not hold both.
HostString Unchanged(FieldEdit *edit, HostString source);

// Field n lies beyond the last field (missing > 0): the whole source, then
// the `separator` argument once for each missing separator, then `value`,
// so that value becomes field n, in one buffer reserved at the result's
// size.  The source unchanged when memory runs out or the result would pass
// 2^31 - 1 bytes.
HostString PadBeyondLast(FieldEdit *edit, HostString source, ByteSpan value);

#endif
