// The Mach-O loader (host/library_macho.cpp) on the shipped universal files
// and on copies with one fault each (tests/support/macho_edit.h): the sound files
// load and unload, every faulty one is refused with a message that names
// its fault, and no cut of a file makes the loader read outside it.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "host/library.h"
#include "host/library_macho.h"
#include "tests/support/loader_test.h"
#include "tests/support/macho_edit.h"

namespace {

using macho::kRunningCpu;

using loader_test::ReadFile;
using Fault = loader_test::Fault<macho::File>;

TEST(MachOLoader, LoadsEachShippedFileAndFindsItsEntry) {
  for (const char *path : {QP_STRINGS_PLUGIN, QP_NTHFIELDS_PLUGIN})
    loader_test::ExpectEntryFoundByNameAlone(path);
}

// The first opcode `opcode` (its high nibble) of fixup table `table` of the
// running slice (0 rebase, 1 bind, 3 lazy bind): its offset in the file.
// The opcodes before it are stepped over with their operands.
size_t FirstOpcode(macho::File &f, int table, uint8_t opcode) {
  const bool rebase = table == 0;
  size_t at = f.InfoTable(kRunningCpu, table);
  auto uleb = [&] {
    while (f.bytes[at++] & 0x80) {
    }
  };
  for (;;) {
    uint8_t op = f.bytes[at] & 0xf0;
    if (op == opcode) return at;
    at++;
    if (rebase) {
      if (op == 0x20 || op == 0x30 || op == 0x60 || op == 0x70) uleb();
      if (op == 0x80) uleb(), uleb();
    } else {
      if (op == 0x40) at += strlen(reinterpret_cast<const char *>(&f.bytes[at])) + 1;
      if (op == 0x20 || op == 0x60 || op == 0x70 || op == 0x80 || op == 0xa0) uleb();
      if (op == 0xc0) uleb(), uleb();
    }
  }
}

const std::vector<Fault> &Faults() {
  using macho::Le32;
  using macho::PutBe32;
  using macho::PutLe32;
  using macho::PutLe64;
  static const std::vector<Fault> faults =
      {
          {"not Mach-O",
           [](macho::File &f) {
    f.bytes.assign({'h', 'e', 'l', 'l', 'o'});
           },
           "not a Mach-O file"},
          {"empty", [](macho::File &f) { f.bytes.clear(); }, "too short for a Mach-O header"},
          {"universal header cut short", [](macho::File &f) { f.bytes.resize(6); },
           "the universal header is cut short"},
          {"more slices than the file holds",
           [](macho::File &f) {
    PutBe32(&f.bytes[4], 0x7fffffff);
           },
           "lists more slices than the file holds"},
                                  {"slice outside the file",
                                   [](macho::File &f) {
    f.KeepOneSlice(kRunningCpu);
    PutBe32(&f.bytes[16], 0x7fffffff);
                                   },
                                   "slice lies outside the file"},
      {"no slice for this processor", [](macho::File &f) { f.KeepOneSlice(macho::kOtherCpu); },
       "no slice for the running"},
      {"a thin file for the other processor",
       [](macho::File &f) { f.bytes = f.Slice(macho::kOtherCpu); }, "not for the running"},
      {"a 32-bit file",
       [](macho::File &f) {
    f.bytes = f.Slice(kRunningCpu);
    PutLe32(&f.bytes[0], 0xfeedface);
       },
       "a 32-bit Mach-O file"},
      {"a program", [](macho::File &f) { PutLe32(&f.bytes[f.SliceOffset(kRunningCpu) + 12], 2); },
       "not a dynamic library or bundle"},
      {"load commands past the end of the file",
       [](macho::File &f) { PutLe32(&f.bytes[f.SliceOffset(kRunningCpu) + 20], 0x7fffffff); },
       "the load commands run past the end of the file"},
      {"one load command more than they hold",
       [](macho::File &f) {
    size_t header = f.SliceOffset(kRunningCpu);
    PutLe32(&f.bytes[header + 16], Le32(&f.bytes[header + 16]) + 1);
       },
       "lies past the load commands' end"},
      {"a load command's size past their end",
       [](macho::File &f) {
    PutLe32(&f.bytes[f.Command(kRunningCpu, macho::kDyldInfoOnly) + 4], 0x10000);
       },
       "has a size that runs past the load commands' end"},
      {"segment outside the file",
       [](macho::File &f) {
    PutLe64(&f.bytes[f.SegmentCommand(kRunningCpu, "__DATA_CONST") + 40], 1ull << 40);
       },
       "segment __DATA_CONST lies outside the file"},
      {"segment larger than any plug-in",
       [](macho::File &f) {
    PutLe64(&f.bytes[f.SegmentCommand(kRunningCpu, "__LINKEDIT") + 32], 1ull << 40);
       },
       "segment __LINKEDIT is larger than any plug-in"},
      {"fixup tables outside the file",
       [](macho::File &f) { PutLe32(&f.bytes[f.InfoSizeField(kRunningCpu, 1)], 0x7fffffff); },
       "LC_DYLD_INFO's tables lie outside the file"},
      {"bind opcodes that run off their end",
       [](macho::File &f) {
    // Cut inside the first symbol name.
    size_t name = FirstOpcode(f, 1, 0x40) + 1;
    PutLe32(&f.bytes[f.InfoSizeField(kRunningCpu, 1)],
            static_cast<uint32_t>(name + 3 - f.InfoTable(kRunningCpu, 1)));
       },
       "the bind opcodes run off their end"},
      {"lazy bind opcodes that run off their end",
       [](macho::File &f) {
    size_t name = FirstOpcode(f, 3, 0x40) + 1;
    PutLe32(&f.bytes[f.InfoSizeField(kRunningCpu, 3)],
            static_cast<uint32_t>(name + 3 - f.InfoTable(kRunningCpu, 3)));
       },
       "the lazy bind opcodes run off their end"},
      {"rebase into the code", [](macho::File &f) { f.bytes[FirstOpcode(f, 0, 0x20)] = 0x20; },
       "the rebase opcodes change the read-only segment __TEXT"},
      {"bind into a segment the file lacks",
       [](macho::File &f) { f.bytes[FirstOpcode(f, 1, 0x70)] = 0x79; },
       "name segment 9, which the file lacks"},
      {"unknown rebase opcode", [](macho::File &f) { f.bytes[f.InfoTable(kRunningCpu, 0)] = 0xe0; },
       "an unknown rebase opcode"},
      {"an import the loader does not offer",
       [](macho::File &f) { f.Replace(kRunningCpu, "_memchr", "_strchr"); },
       "imports _strchr from libSystem, which a plug-in may not"},
      {"another library",
       [](macho::File &f) {
    f.Replace(kRunningCpu, "/usr/lib/libSystem.B.dylib",
              std::string("/usr/lib/libc++.1.dylib\0\0\0", 26));
       },
       "needs the library /usr/lib/libc++.1.dylib"},
      {"code run at load",
       [](macho::File &f) {
    f.bytes[f.SegmentCommand(kRunningCpu, "__DATA_CONST") + 72 + 64] = 0x09;
       },
       "runs code at load"},
      {"chained fixups",
       [](macho::File &f) {
    PutLe32(&f.bytes[f.Command(kRunningCpu, macho::kDyldInfoOnly)], macho::kChainedFixups);
       },
       "chained fixups (LC_DYLD_CHAINED_FIXUPS)"},
      {"a load command dyld must understand",
       [](macho::File &f) {
    PutLe32(&f.bytes[f.Command(kRunningCpu, macho::kDyldInfoOnly)], 0x80000099);
       },
       "load command 0x80000099 must be understood"},
      };
  return faults;
}

TEST(MachOLoader, RefusesEachFaultNamingIt) {
  loader_test::ExpectEachFaultRefused(host::OpenMachOImage, ReadFile(QP_STRINGS_PLUGIN), Faults());
}

// The host's own message names the file and the loader's reason; a file
// whose trie lacks the entry loads but is not a plug-in.
TEST(MachOLoader, HostNamesTheFileAndTheFault) {
  loader_test::ExpectHostNamesFileAndFault<macho::File>(
      QP_STRINGS_PLUGIN,
      {{"an import", [](macho::File &f) { f.Replace(kRunningCpu, "_memchr", "_strchr"); },
        "cannot load plug-in file "},
       {"no entry",
        [](macho::File &f) { f.Replace(kRunningCpu, "_REALPluginMain", "_REALPluginMaim"); },
        " has no REALPluginMain"}});
}

// Every cut of the running slice is refused: its last segment maps the
// file's end.
TEST(MachOLoader, RefusesEveryCutOfTheFile) {
  loader_test::ExpectEveryCutRefused(host::OpenMachOImage,
                                     macho::File(ReadFile(QP_STRINGS_PLUGIN)).Slice(kRunningCpu));
}

TEST(MachOLoader, RebindsEveryHeapSlot) {
  loader_test::ExpectEveryHeapSlotRebound(QP_STRINGS_PLUGIN);
}

}  // namespace
