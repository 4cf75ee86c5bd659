// What the host stand-in's own loaders (host/library_macho.cpp for macOS
// files, host/library_pe.cpp for Windows ARM64 DLLs) add to
// host/library.h: they keep every slot they bound to an import, so the
// test heap binds its functions through them (host/heap_slots_own.cpp).
#ifndef HOST_OWN_LOADER_H
#define HOST_OWN_LOADER_H

namespace host {

// Points every slot that the loader bound to the import `name` (its C name:
// "malloc" for Mach-O's _malloc or msvcrt.dll's malloc) at `address`
// instead.  The number of slots rewritten: 0 when the image does not import
// `name`, -1 when a slot's page could not be made writable for the write.
int RebindImport(void *library, const char *name, void *address);

}  // namespace host

#endif
