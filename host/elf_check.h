// The check that the host stand-in's POSIX loader (host/library_posix.cpp)
// makes of a plug-in file before the system loader is given it.  The
// system loader trusts the file: it maps each loadable segment wherever the
// file says, reads the tables the dynamic section points at with no bound,
// follows hash chains and version lists wherever they lead, and writes
// every relocation where it says; a file cut short or damaged makes it die
// of SIGBUS or SIGSEGV, or map over memory the program holds.  This check
// finds such a file first and names its fault.
//
// Checked, in this order, each against the file's bytes and the running
// program's own ELF header:
//   the header   ELF, of the running program's class (32- or 64-bit), byte
//                order and machine; a shared library, not a program
//   segments     every program header inside the file; every loadable
//                segment's bytes inside the file, no more of them than its
//                size in memory, its address and offset alike on a page,
//                the segments in ascending order without overlap; the
//                dynamic section, the thread-local image, the range made
//                read-only after relocation and the notes (every note's
//                sizes) inside the loadable segments
//   dynamic      the dynamic section ends (DT_NULL) inside the file; the
//                string table, the symbol table, the hash tables (DT_HASH,
//                DT_GNU_HASH: buckets, chains, which end and do not loop or
//                overlap), the relocation tables (DT_RELA, DT_REL, DT_JMPREL,
//                DT_RELR) and the version tables (DT_VERSYM, DT_VERNEED,
//                DT_VERDEF, followed as the loader follows them) inside the
//                file's loaded bytes; every name (symbols, needed
//                libraries, versions) inside the string table and ended
//                there; every relocation naming a symbol of the table and
//                writing inside a writable segment (any loadable segment
//                when the file asks for text relocations); every symbol's
//                version one the file defines or needs; the initialisation
//                and finishing functions inside the code, their tables
//                inside the segments
//   the entry    REALPluginMain, where the file defines it, a function
//                (STT_FUNC: not data, not an indirect function, whose
//                resolver the loader would run) lying inside the code
// Not checked: what the code does, and where the pointers that relocation
// computes point (an initialisation table's entries): a file that passes may
// still be a program's worst idea, but the loader reads and writes only
// inside it.
#ifndef HOST_ELF_CHECK_H
#define HOST_ELF_CHECK_H

#include <stddef.h>

#include <string>

namespace host {

// Checks the ELF file held in bytes[0, size) as above.  True when the
// system loader may be given it; false, with *error (when not null) naming
// the first fault in the order above, when it may not.  Reads nothing
// outside [bytes, bytes + size), at any alignment, and ends on every input,
// in time linear in size.
bool CheckElfFile(const unsigned char *bytes, size_t size, std::string *error);

}  // namespace host

#endif
