// Q_Replace and Q_ReplaceAll.  Occurrences are found as Q_InStr finds them
// (case of ASCII letters ignored, on character boundaries), from left to
// right without overlap; text brought in by newString is never searched.
#include <string.h>

#include "frame/plugin_frame.h"
#include "sjis/search.h"
#include "strings/string_methods.h"

// Output buffer of Q_ReplaceAll: bytes from `used` up to `capacity` are free.
struct OutputBuffer {
  unsigned char *buffer;
  int32_t capacity;
  int32_t used;
};

// Makes room for `need` more bytes, growing the capacity by the larger of
// need and 1024, and from a capacity of 64 KiB on by half the capacity when
// that is larger still.  A fixed step makes one resize per KiB of result,
// each of which may copy the whole buffer; with the growth in proportion a
// 64 MiB result takes some 80 (64 of them on the way to 64 KiB).
// A capacity past 2^31 - 1 is cut to 2^31 - 1 when the bytes still fit, and
// is a failure otherwise, like a failed resize; either way the old buffer
// stays with the caller.
static constexpr int32_t kProportionalGrowthFrom = 64 * 1024;

static bool EnsureRoom(OutputBuffer *out, int64_t need) {
  if (out->capacity - out->used >= need) return true;
  int64_t grow = need > 1024 ? need : 1024;
  if (out->capacity >= kProportionalGrowthFrom && out->capacity / 2 > grow)
    grow = out->capacity / 2;
  int64_t capacity = out->capacity + grow;
  if (capacity > INT32_MAX && out->used + need <= INT32_MAX) capacity = INT32_MAX;
  if (capacity > INT32_MAX) return false;
  void *grown = ResizeBuffer(out->buffer, static_cast<int32_t>(capacity));
  if (!grown) return false;
  out->buffer = static_cast<unsigned char *>(grown);
  out->capacity = static_cast<int32_t>(capacity);
  return true;
}

static void Append(OutputBuffer *out, const unsigned char *bytes, int32_t count) {
  if (count > 0) memcpy(out->buffer + out->used, bytes, static_cast<size_t>(count));
  out->used += count;
}

static void Copy(unsigned char *to, const unsigned char *from, int32_t count) {
  if (count > 0) memcpy(to, from, static_cast<size_t>(count));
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
  return BuildShiftTable(&r->table, r->old.bytes, r->old.length, kFold, kForward);
}

HostString Q_Replace(HostString sourceString, HostString oldString, HostString newString) {
  Replacement r;
  if (!Prepare(&r, sourceString, oldString, newString)) return BuildUnchanged(sourceString);
  const ByteSpan text = r.text, old = r.old, with = r.with;
  const unsigned char *found =
      SearchCharsFolded(text.bytes, text.length, old.bytes, old.length, &r.table);
  FreeShiftTable(&r.table);
  if (!found) return BuildUnchanged(sourceString);
  int64_t size = static_cast<int64_t>(text.length) - old.length + with.length;
  if (size > INT32_MAX) return BuildUnchanged(sourceString);
  unsigned char *buffer = static_cast<unsigned char *>(AllocateBuffer(static_cast<int32_t>(size)));
  if (!buffer) return BuildUnchanged(sourceString);
  int32_t head = static_cast<int32_t>(found - text.bytes);
  Copy(buffer, text.bytes, head);
  Copy(buffer + head, with.bytes, with.length);
  Copy(buffer + head + with.length, found + old.length, text.length - head - old.length);
  return BuildAndRelease(buffer, static_cast<int32_t>(size));
}

HostString Q_ReplaceAll(HostString sourceString, HostString oldString, HostString newString) {
  Replacement r;
  if (!Prepare(&r, sourceString, oldString, newString)) return BuildUnchanged(sourceString);
  const ByteSpan text = r.text, old = r.old, with = r.with;
  OutputBuffer out = {nullptr, 0, 0};
  const unsigned char *scan = text.bytes;
  int32_t remaining = text.length;
  bool ok = true;
  while (const unsigned char *found = SearchCharsFolded(scan, remaining, old.bytes, old.length,
                                                        &r.table)) {
    int32_t piece = static_cast<int32_t>(found - scan);
    if (!(ok = EnsureRoom(&out, static_cast<int64_t>(piece) + with.length))) break;
    Append(&out, scan, piece);
    Append(&out, with.bytes, with.length);
    scan = found + old.length;
    remaining -= piece + old.length;
  }
  if (ok && (ok = EnsureRoom(&out, remaining))) Append(&out, scan, remaining);
  if (!ok) {  // the buffer held so far, then the table
    ReleaseBuffer(out.buffer);
    FreeShiftTable(&r.table);
    return BuildUnchanged(sourceString);
  }
  FreeShiftTable(&r.table);
  return BuildAndRelease(out.buffer, out.used);
}
