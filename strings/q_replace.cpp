// Q_Replace and Q_ReplaceAll.  Occurrences are found as Q_InStr finds them
// (case of ASCII letters ignored, on character boundaries), from left to
// right without overlap; text brought in by newString is never searched.
#include "frame/plugin_frame.h"
#include "frame/result_buffer.h"
#include "sjis/debug_assert.h"
#include "sjis/search/search.h"
#include "strings/string_methods.h"

// Makes room in Q_ReplaceAll's buffer for `need` more bytes, growing the
// capacity by the larger of need and 1024, and from a capacity of 64 KiB on
// by half the capacity when that is larger still.  A fixed step makes one
// resize per KiB of result, each of which may copy the whole buffer; with the
// growth in proportion a 64 MiB result takes some 80 (64 of them on the way
// to 64 KiB).  A capacity past 2^31 - 1 is cut to 2^31 - 1 when the bytes
// still fit, and is a failure otherwise, like a failed resize; either way the
// old buffer stays with the caller.
//
// kProportionalGrowthFrom, in bytes of capacity, is a tuning threshold in
// the form of the engine's (sjis/tuning.h).  Rows: Growth/step1024/slashes
// against Growth/geometric/slashes (64 MiB), and Record/Q_ReplaceAll/slash
// (short results, which never reach it).
static constexpr int32_t kProportionalGrowthFrom = 64 * 1024;

static bool Grow(ResultBuffer *out, int64_t need) {
  int64_t grow = need > 1024 ? need : 1024;
  if (out->capacity >= kProportionalGrowthFrom && out->capacity / 2 > grow)
    grow = out->capacity / 2;
  int64_t capacity = out->capacity + grow;
  if (capacity > INT32_MAX && out->used + need <= INT32_MAX) capacity = INT32_MAX;
  return Reserve(out, capacity);
}

// Inline, as it is taken once per occurrence and mostly finds room.
static inline bool EnsureRoom(ResultBuffer *out, int64_t need) {
  return out->capacity - out->used >= need || Grow(out, need);
}

// The arguments of a replacement, with the table of oldString.
struct Replacement {
  ByteSpan text, old, with;
  ShiftTable table;
};

// Reads the arguments and builds the folded table.  False, with nothing held,
// when there is nothing to replace (an empty source or oldString) or the
// table cannot be built: the caller gives the source unchanged.
static bool Prepare(Replacement *r, HostString sourceString, HostString oldString,
                    HostString newString) {
  r->text = ReadHostString(sourceString);
  r->old = ReadHostString(oldString);
  r->with = ReadHostString(newString);
  if (r->text.length == 0 || r->old.length == 0) return false;
  return BuildShiftTable(&r->table, r->old.bytes, r->old.length, kFindCharsFolded);
}

HostString Q_Replace(HostString sourceString, HostString oldString, HostString newString) {
  Replacement r;
  if (!Prepare(&r, sourceString, oldString, newString)) return BuildUnchanged(sourceString);
  const ByteSpan text = r.text, old = r.old, with = r.with;
  const unsigned char *found = Search(r.table, text.bytes, text.length);
  FreeShiftTable(&r.table);
  if (!found) return BuildUnchanged(sourceString);
  // Reserved once, at exactly the result's size.
  ResultBuffer out;
  if (!Reserve(&out, static_cast<int64_t>(text.length) - old.length + with.length))
    return BuildUnchanged(sourceString);
  const int32_t head = static_cast<int32_t>(found - text.bytes);
  Put(&out, text.bytes, head);
  Put(&out, with);
  Put(&out, found + old.length, text.length - head - old.length);
  return BuildResult(&out);
}

HostString Q_ReplaceAll(HostString sourceString, HostString oldString, HostString newString) {
  Replacement r;
  if (!Prepare(&r, sourceString, oldString, newString)) return BuildUnchanged(sourceString);
  const ByteSpan text = r.text, old = r.old, with = r.with;
  ResultBuffer out;
  RegionCursor rest = {text.bytes, text.length};  // the source not yet searched
  bool ok = true;
  while (const unsigned char *found = Search(r.table, rest.start, rest.n)) {
    int32_t piece = static_cast<int32_t>(found - rest.start);
    if (!(ok = EnsureRoom(&out, static_cast<int64_t>(piece) + with.length))) break;
    Put(&out, rest.start, piece);
    Put(&out, with);
    rest.start = found + old.length;
    rest.n -= piece + old.length;
    QP_DASSERT(rest.n >= 0);
  }
  if (ok && (ok = EnsureRoom(&out, rest.n))) Put(&out, rest.start, rest.n);
  if (!ok) {  // the buffer held so far, then the table
    ReleaseResult(&out);
    FreeShiftTable(&r.table);
    return BuildUnchanged(sourceString);
  }
  FreeShiftTable(&r.table);
  return BuildResult(&out);
}
