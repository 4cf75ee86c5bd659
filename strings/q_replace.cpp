// Q_Replace and Q_ReplaceAll.  Occurrences are found as Q_InStr finds them
// (case of ASCII letters ignored, on character boundaries), from left to
// right without overlap; text brought in by newString is never searched.
#include "frame/plugin_frame.h"
#include "frame/result_buffer.h"
#include "sjis/debug_assert.h"
#include "sjis/search/pass_occurrences.h"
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

// The arguments of a replacement.
struct Replacement {
  ByteSpan text, old, with;
};

// Reads the arguments.  False when there is nothing to replace (an empty
// source or oldString): the caller gives the source unchanged.
static bool ReadReplacement(Replacement *r, HostString sourceString, HostString oldString,
                            HostString newString) {
  r->text = ReadHostString(sourceString);
  r->old = ReadHostString(oldString);
  r->with = ReadHostString(newString);
  return r->text.length > 0 && r->old.length > 0;
}

// The first occurrence of oldString, found as Q_InStr finds it, or null,
// also when its table cannot be built (the source is then given
// unchanged, as when there is none).  The table is released here, before
// the result is reserved.
static const unsigned char *FirstOccurrence(const Replacement &r) {
  const ScopedShiftTable table(r.old.bytes, r.old.length, kFindCharsFolded);
  return table.built ? Search(table, r.text.bytes, r.text.length) : nullptr;
}

HostString Q_Replace(HostString sourceString, HostString oldString, HostString newString) {
  Replacement r;
  if (!ReadReplacement(&r, sourceString, oldString, newString)) return BuildUnchanged(sourceString);
  const ByteSpan text = r.text, old = r.old, with = r.with;
  const unsigned char *found = FirstOccurrence(r);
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

// Appends the source with every occurrence replaced to `out`.  False when
// the table cannot be built or a growth fails; `out` then holds what it
// held, for the caller to release.  The table is released here, before
// the result is built.
static bool AppendReplaced(const Replacement &r, ResultBuffer *out) {
  const ScopedShiftTable table(r.old.bytes, r.old.length, kFindCharsFolded);
  if (!table.built) return false;
  const unsigned char *copied = r.text.bytes;  // the source before it is in `out`
  const bool whole =
      VisitOccurrences(table, r.text.bytes, r.text.length, [&](const unsigned char *found) {
        const int32_t piece = static_cast<int32_t>(found - copied);
        QP_DASSERT(piece >= 0);
        if (!EnsureRoom(out, static_cast<int64_t>(piece) + r.with.length)) return false;
        Put(out, copied, piece);
        Put(out, r.with);
        copied = found + r.old.length;
        return true;
      });
  if (!whole) return false;
  const int32_t rest = static_cast<int32_t>(r.text.bytes + r.text.length - copied);
  QP_DASSERT(rest >= 0);
  if (!EnsureRoom(out, rest)) return false;
  Put(out, copied, rest);
  return true;
}

HostString Q_ReplaceAll(HostString sourceString, HostString oldString, HostString newString) {
  Replacement r;
  if (!ReadReplacement(&r, sourceString, oldString, newString)) return BuildUnchanged(sourceString);
  ResultBuffer out;
  if (!AppendReplaced(r, &out)) {
    // What the buffer holds goes before the host copies the source, so that
    // a failed growth does not hold both.
    ReleaseResult(&out);
    return BuildUnchanged(sourceString);
  }
  return BuildResult(&out);
}
