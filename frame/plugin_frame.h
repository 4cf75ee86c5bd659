// The plug-in frame: the one piece of a plug-in that talks to the host.
//
// It keeps the resolver that the host hands to REALPluginMain, announces the
// interface version, registers the library's method table row by row, binds
// the other host entries by name on first use (and remembers them), reads
// string arguments in place and turns results into host strings.  Each
// plug-in library links its own copy, with its own resolver and entry cache.
#ifndef FRAME_PLUGIN_FRAME_H
#define FRAME_PLUGIN_FRAME_H

#include <stdint.h>

#include "frame/host_abi.h"

// A view of text: the first byte and a byte count.  Owns nothing.  A span of
// a method argument points into the host's buffer and is valid for the call.
struct ByteSpan {
  const unsigned char *bytes;
  int32_t length;
};

// One static zero byte: the text of every null handle.
extern const unsigned char EmptyText[1];

// The library's method table, defined once by each plug-in: static constant
// rows, no terminating row.
extern const MethodDefinition kMethodTable[];
extern const int32_t kMethodTableRows;

// One row of kMethodTable: the method's C function, no setter, and its
// declaration as the host reads it.  A macro, so that the table stays a
// constant the compiler lays out, with no code run at load time.
#define QP_METHOD_ROW(function, declaration) \
  { reinterpret_cast<void *>(&function), nullptr, declaration }

// The only export.  Stores the resolver, announces version 5 through
// "RegisterPluginVersion" (looked up afresh each time; skipped when the host
// has none), then registers every row of kMethodTable in order.
extern "C" __attribute__((visibility("default"))) void REALPluginMain(EntryResolver resolver);

// Calls "PluginRegisterMethod" once per row, first row first.  A host without
// that entry leaves the rows unregistered (and is asked again for each row).
void RegisterMethods(const MethodDefinition *table, int32_t rows);

// The text and length of a string argument, read in place from the record.
// A null handle gives EmptyText and 0.  Never calls the host.  Inline: every
// method reads its strings with it, and for a short record a call costs a
// noticeable part of the whole.
inline ByteSpan ReadHostString(HostString s) {
  if (!s) return ByteSpan{EmptyText, 0};
  return ByteSpan{s->buffer + 1, static_cast<int32_t>(s->length)};
}

// A new host string holding a copy of the span's bytes, made by
// "REALBuildString".  Null when the host has no such entry.
HostString BuildSpan(ByteSpan span);

// Builds a host string from `count` bytes of a temporary heap buffer, then
// frees the buffer whatever the build gave.  A null buffer with count 0
// builds the empty string.
HostString BuildAndRelease(void *buffer, int32_t count);

// The source handed back as a new string: asks "StringGetCString" for the
// source's text, then builds from it with the record's length (0 for a null
// handle).  When the host gives no text address the result is built from 0
// bytes, so the host is never handed a null address with a non-zero count.
HostString BuildUnchanged(HostString source);

// Temporary buffers on the C heap.  A request for 0 bytes asks for 1, so a
// null answer always means the heap is exhausted and a 0-byte request always
// gives a usable buffer.  ResizeBuffer of null allocates.
void *AllocateBuffer(int32_t size);
void *ResizeBuffer(void *buffer, int32_t size);
void ReleaseBuffer(void *buffer);

#endif
