// The host's binary interface: the records that cross between the host and a
// plug-in.  Every field is one address wide, so the same declarations give the
// 32-bit layout (12-byte rows, 16-byte string records) and the 64-bit one
// (24 and 32 bytes).  Shared by the plug-ins and by every host stand-in.
#ifndef FRAME_HOST_ABI_H
#define FRAME_HOST_ABI_H

#include <stdint.h>

extern "C" {

// The host's name-to-entry function: the address of the named entry, or null
// when the host has none.  The name is zero-terminated ASCII.
typedef void *(*EntryResolver)(const char *entryName);

// One row of a method table, handed to "PluginRegisterMethod".
struct MethodDefinition {
  void *function;           // the method, called as a plain C function
  void *setter;             // always null in these plug-ins
  const char *declaration;  // zero-terminated, in the host's BASIC syntax
};

// A host string as the host lays it out.  The plug-in reads `buffer` and
// `length` only; the text starts at buffer + 1 and has no terminating zero.
struct HostStringRecord {
  void *hostData1;
  const unsigned char *buffer;
  void *hostData2;
  intptr_t length;  // 0 to 2^31 - 1
};

// The handle of a host string: the address of its record, or null.  A null
// handle is the empty string.
typedef HostStringRecord *HostString;

// The four host entries, by the names the resolver knows them under.
typedef void (*RegisterPluginVersionEntry)(int32_t version);
typedef void (*PluginRegisterMethodEntry)(const MethodDefinition *row);
typedef HostString (*REALBuildStringEntry)(const void *bytes, int32_t length);
typedef const char *(*StringGetCStringEntry)(HostString s);

}  // extern "C"

static_assert(sizeof(MethodDefinition) == 3 * sizeof(void *),
              "a method row is three address-wide fields");
static_assert(sizeof(HostStringRecord) == 4 * sizeof(void *),
              "a string record is four address-wide words");
static_assert(sizeof(void *) != 4 ||
                  (sizeof(MethodDefinition) == 12 && sizeof(HostStringRecord) == 16),
              "32-bit layout");
static_assert(sizeof(void *) != 8 ||
                  (sizeof(MethodDefinition) == 24 && sizeof(HostStringRecord) == 32),
              "64-bit layout");

#endif
