// The host's binary interface: the records that cross between the host and a
// plug-in.  Every field is one address wide, so the same declarations give the
// 32-bit layout (12-byte rows, 16-byte string records) and the 64-bit one
// (24 and 32 bytes).  Shared by the plug-ins and by every host stand-in.
#ifndef FRAME_HOST_ABI_H
#define FRAME_HOST_ABI_H

#include <stddef.h>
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

// The host's binary layout, checked wherever this header is compiled:
// every field one address wide, in the stated order, no padding; on a
// 32-bit target the four 32-bit words of the host's string record.
constexpr size_t kHostWordBytes = sizeof(void *);
static_assert(sizeof(intptr_t) == kHostWordBytes && alignof(intptr_t) == alignof(void *),
              "the length word is one address wide");
static_assert(sizeof(MethodDefinition) == 3 * kHostWordBytes,
              "a method row is three address-wide fields");
static_assert(offsetof(MethodDefinition, function) == 0 &&
                  offsetof(MethodDefinition, setter) == kHostWordBytes &&
                  offsetof(MethodDefinition, declaration) == 2 * kHostWordBytes,
              "a method row holds function, setter, declaration, in that order");
static_assert(sizeof(HostStringRecord) == 4 * kHostWordBytes,
              "a string record is four address-wide words");
static_assert(offsetof(HostStringRecord, hostData1) == 0 &&
                  offsetof(HostStringRecord, buffer) == kHostWordBytes &&
                  offsetof(HostStringRecord, hostData2) == 2 * kHostWordBytes &&
                  offsetof(HostStringRecord, length) == 3 * kHostWordBytes,
              "the buffer address is the second word, the length the fourth");
static_assert(kHostWordBytes != 4 ||
                  (sizeof(MethodDefinition) == 12 && sizeof(HostStringRecord) == 16 &&
                   offsetof(HostStringRecord, buffer) == 4 &&
                   offsetof(HostStringRecord, length) == 12),
              "32-bit layout: 12-byte rows, 16-byte records, buffer at 4, length at 12");
static_assert(kHostWordBytes != 8 ||
                  (sizeof(MethodDefinition) == 24 && sizeof(HostStringRecord) == 32 &&
                   offsetof(HostStringRecord, buffer) == 8 &&
                   offsetof(HostStringRecord, length) == 24),
              "64-bit layout: 24-byte rows, 32-byte records, buffer at 8, length at 24");
static_assert(kHostWordBytes == 4 || kHostWordBytes == 8, "a 32-bit or a 64-bit target");
static_assert(sizeof(int32_t) == 4, "an Integer is 32 bits");

#endif
