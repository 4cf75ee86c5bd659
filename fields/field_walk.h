// The field walk that every field method runs: a cursor on the current
// field, moved from field to field by finding the next separator.
//
// A text is a row of fields divided by a separator of one or more bytes.
// Occurrences of the separator are found from left to right with ASCII
// letter case ignored, only where they begin on a character boundary, and
// never overlapping: each search begins at the byte right after the previous
// occurrence, and that byte is taken as the first byte of a character.  With
// k occurrences the text has k + 1 fields, numbered from 1; the bytes of an
// occurrence belong to no field.  The empty text is one empty field.
#ifndef FIELDS_FIELD_WALK_H
#define FIELDS_FIELD_WALK_H

#include <stdint.h>

#include "frame/plugin_frame.h"
#include "sjis/search/pass_occurrences.h"
#include "sjis/search/search.h"
#include "sjis/search/shift_table.h"

// A separator prepared for the walk: its bytes and its table (folded,
// forward), which the walk's searches share.  Each method makes one per
// call; the table is built when the separator is made and released when
// its scope ends.  `table.built` is false for an empty separator (callers
// answer that one before) and when the folded key of one longer than
// kInlineKeyBytes cannot be allocated.
struct Separator {
  explicit Separator(ByteSpan bytes);
  ByteSpan text;
  ScopedShiftTable table;
};

// The walk's state, a cursor on the text from the first byte of the
// current field: start, that byte, and n, the bytes from there to the end
// of the text (0 or more).
using FieldCursor = RegionCursor;

inline FieldCursor StartCursor(ByteSpan text) { return FieldCursor{text.bytes, text.length}; }

// 0-based offset of the cursor's field from the first byte of the text.
inline int32_t CursorOffset(const FieldCursor &cursor, ByteSpan text) {
  return static_cast<int32_t>(cursor.start - text.bytes);
}

// The first occurrence of the separator within the cursor's remaining bytes,
// or null.  Reads nothing outside them.  Inline, as the methods take it
// once per call.
inline const unsigned char *NextSeparator(const FieldCursor &cursor, const Separator &separator) {
  return Search(separator.table, cursor.start, cursor.n);
}

// Moves the cursor over up to k separators, so onto field k + 1, stopping at
// the last field when there are fewer.  Gives the number of separators that
// were missing: 0 when all k were passed, and 0 at once for k of 0 or less.
int32_t SkipSeparators(FieldCursor *cursor, const Separator &separator, int32_t k);

// The separators to skip to reach field `fieldNumber`: fieldNumber - 1, and
// 0 for every number of 1 or less (the most negative one included).
inline int32_t SkipsToField(int32_t fieldNumber) { return fieldNumber > 1 ? fieldNumber - 1 : 0; }

// The field that holds byte `position` (1-based), as Q_FieldTop and
// Q_FieldNumber answer: the walk moves on to the next field while that
// field's first byte lies at or before the position, so a position on a
// separator's bytes belongs to the field before it, and every position of 0
// or less to field 1.  The caller has rejected positions beyond the text.
struct FieldAt {
  int32_t number;  // 1-based field number, at most max(position, 1)
  int32_t offset;  // 0-based offset of its first byte, below max(position, 1)
};
FieldAt FieldAtPosition(ByteSpan text, const Separator &separator, int32_t position);

// Q_FieldTop and Q_FieldNumber: reads the arguments, prepares the separator
// and finds the field that holds byte `position`.  False for an empty
// separator or a position beyond the text (both methods answer 0).  When the
// table cannot be built, the separator is taken as absent: field 1 at 0.
bool FindFieldHolding(HostString source, HostString separator, int32_t position, FieldAt *at);

#endif
