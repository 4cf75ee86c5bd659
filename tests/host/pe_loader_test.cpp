// The PE loader (host/library_pe.cpp) on the shipped Windows ARM64 DLLs and
// on copies with one fault each (tests/support/pe_edit.h): the sound files load,
// run their entry point and unload, every faulty one is refused with a
// message that names its fault, and no cut of a file makes the loader read
// outside it.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "host/library.h"
#include "host/library_pe.h"
#include "tests/support/loader_test.h"
#include "tests/support/pe_edit.h"

namespace {

using pe::Le32;
using pe::PutLe16;
using pe::PutLe32;

using loader_test::ReadFile;
using Fault = loader_test::Fault<pe::File>;

TEST(PELoader, LoadsEachShippedFileAndFindsItsEntry) {
  for (const char *path : {QP_STRINGS_PLUGIN, QP_NTHFIELDS_PLUGIN})
    loader_test::ExpectEntryFoundByNameAlone(path);
}

// The entry point runs the constructors, which seed the stack guard: the
// guard word (found through the linker's map beside the DLL) holds its
// built-in value after the mapping and another one after the start.
TEST(PELoader, StartingRunsTheConstructors) {
  const uint32_t guard =
      pe::MapAddress(std::string(QP_STRINGS_PLUGIN) + ".map", "__stack_chk_guard");
  ASSERT_NE(guard, 0u) << "no __stack_chk_guard in the map";
  const std::vector<unsigned char> bytes = ReadFile(QP_STRINGS_PLUGIN);
  std::string error;
  void *image = host::OpenPEImage(bytes.data(), bytes.size(), &error);
  ASSERT_NE(image, nullptr) << error;
  auto word = [&] {
    uint64_t value;
    memcpy(&value, host::PEImageBase(image) + guard, 8);
    return value;
  };
  const uint64_t unseeded = word();
  EXPECT_EQ(unseeded, 0x2B992DDFA232u) << "the guard's value before any constructor ran";
  ASSERT_TRUE(host::StartPEImage(image, &error)) << error;
  EXPECT_NE(word(), unseeded);
  EXPECT_FALSE(host::StartPEImage(image, &error)) << "started twice";
  host::CloseLibrary(image);
}

// The entry point runs with x18 pointing at a thread block: the probe's
// entry point refuses the attach otherwise.
TEST(PELoader, TheEntryPointSeesAThreadBlockInX18) {
  std::string error;
  void *image = host::OpenLibrary(QP_THREAD_BLOCK_PROBE, &error);
  ASSERT_NE(image, nullptr) << error;
  host::CloseLibrary(image);
}

// Each fault made in a copy of the string plug-in's file, and the piece of
// the loader's message that names it.
const std::vector<Fault> &Faults() {
  // clang-format off
  static const std::vector<Fault> faults = {
    {"not PE", [](pe::File &f) { f.bytes.assign({'h', 'e', 'l', 'l', 'o'}); }, "not a PE file"},
    {"empty", [](pe::File &f) { f.bytes.clear(); }, "not a PE file"},
    {"DOS header cut short", [](pe::File &f) { f.bytes.resize(40); }, "too short for a DOS header"},
    {"PE header past the end", [](pe::File &f) { PutLe32(&f.bytes[0x3c], 0x7fffffff); },
     "the PE header lies past the end of the file"},
    {"no PE signature", [](pe::File &f) { f.bytes[f.Coff() - 4] = 'N'; }, "no PE signature"},
    {"built for x86-64", [](pe::File &f) { PutLe16(&f.bytes[f.Coff()], 0x8664); },
     "built for x86-64, not for ARM64"},
    {"not a DLL", [](pe::File &f) { f.bytes[f.Coff() + 19] &= ~0x20; }, "not a DLL"},
    {"relocations stripped", [](pe::File &f) { f.bytes[f.Coff() + 18] |= 0x01; },
     "its relocations are stripped"},
    {"optional header past the end",
     [](pe::File &f) { PutLe16(&f.bytes[f.Coff() + 16], 0xffff); f.bytes.resize(0x400); },
     "the optional header runs past the end of the file"},
    {"optional header too short", [](pe::File &f) { PutLe16(&f.bytes[f.Coff() + 16], 100); },
     "the optional header is too short"},
    {"PE32", [](pe::File &f) { PutLe16(&f.bytes[f.Optional()], 0x10b); },
     "a 32-bit (PE32) image"},
    {"optional header of unknown magic", [](pe::File &f) { PutLe16(&f.bytes[f.Optional()], 0x20c); },
     "an optional header of unknown magic 0x20c"},
    {"directories past the optional header", [](pe::File &f) { PutLe16(&f.bytes[f.Coff() + 16], 232); },
     "the data directories run past the optional header"},
    {"too many directories", [](pe::File &f) { PutLe32(&f.bytes[f.Optional() + 108], 17); },
     "17 data directories, more than the 16"},
    {"section alignment below a page", [](pe::File &f) { PutLe32(&f.bytes[f.Optional() + 32], 512); },
     "section alignment (512 bytes) is not a whole number"},
    {"image larger than any plug-in",
     [](pe::File &f) { PutLe32(&f.bytes[f.Optional() + 56], 0x7fffffff); },
     "is larger than any plug-in"},
    {"image of no size", [](pe::File &f) { PutLe32(&f.bytes[f.Optional() + 56], 0); },
     "its image size (0 bytes) is zero"},
    {"headers past the image", [](pe::File &f) { PutLe32(&f.bytes[f.Optional() + 60], 0x7fffffff); },
     "its headers' size runs past the image or the file"},
    {"no section", [](pe::File &f) { PutLe16(&f.bytes[f.Coff() + 2], 0); }, "the file has no section"},
    {"section table past the headers",
     [](pe::File &f) { PutLe16(&f.bytes[f.Coff() + 2], 200); },
     "the section table runs past the headers"},
    {"section bytes outside the file",
     [](pe::File &f) { PutLe32(&f.bytes[f.Section(".data") + 20], 0x7fffff00); },
     "section .data's bytes lie outside the file"},
    {"section outside the image",
     [](pe::File &f) { PutLe32(&f.bytes[f.Section(".reloc") + 12], 0x7ff000); },
     "section .reloc lies outside the image"},
    {"sections out of order",
     [](pe::File &f) { PutLe32(&f.bytes[f.Section(".rdata") + 12], 0x1000); },
     "section .rdata overlaps or comes before section .text"},
    {"section off the alignment",
     [](pe::File &f) { PutLe32(&f.bytes[f.Section(".data") + 12], Le32(&f.bytes[f.Section(".data") + 12]) + 8); },
     "section .data does not start on the section alignment"},
    {"writable code",
     [](pe::File &f) { f.bytes[f.Section(".text") + 39] |= 0x80; },
     "section .text is both writable and executable"},
    {"unreadable section", [](pe::File &f) { f.bytes[f.Section(".rdata") + 39] &= ~0x40; },
     "section .rdata is not readable"},
    {"shared section", [](pe::File &f) { f.bytes[f.Section(".data") + 39] |= 0x10; },
     "section .data is shared between processes"},
    {"entry point in data",
     [](pe::File &f) { PutLe32(&f.bytes[f.Optional() + 16], Le32(&f.bytes[f.Section(".data") + 12])); },
     "the entry point lies outside the code"},
    {"entry point outside the sections", [](pe::File &f) { PutLe32(&f.bytes[f.Optional() + 16], 0x7ffff0); },
     "the entry point lies outside the image's sections"},
    {"an architecture directory", [](pe::File &f) { PutLe32(&f.bytes[f.DirectoryEntry(7) + 4], 8); },
     "an architecture directory"},
    {"thread-local storage", [](pe::File &f) { PutLe32(&f.bytes[f.DirectoryEntry(pe::kThreadStorage) + 4], 40); },
     "thread-local storage (a TLS directory)"},
    {"delay-loaded imports", [](pe::File &f) { PutLe32(&f.bytes[f.DirectoryEntry(13) + 4], 32); },
     "delay-loaded imports"},
    {"a load configuration", [](pe::File &f) { PutLe32(&f.bytes[f.DirectoryEntry(10) + 4], 256); },
     "a load configuration"},
    {"bound imports", [](pe::File &f) { PutLe32(&f.bytes[f.DirectoryEntry(11) + 4], 8); },
     "bound imports"},
    {".NET", [](pe::File &f) { PutLe32(&f.bytes[f.DirectoryEntry(14) + 4], 72); }, ".NET metadata"},
    {"relocation directory outside the sections",
     [](pe::File &f) { PutLe32(&f.bytes[f.DirectoryEntry(pe::kBaseRelocations) + 4], 0x100000); },
     "the base relocation directory lies outside the image's sections"},
    {"relocation block cut short",
     [](pe::File &f) { PutLe32(&f.bytes[f.DirectoryEntry(pe::kBaseRelocations) + 4], 4); },
     "a base relocation block is cut short"},
    {"relocation of another type",
     [](pe::File &f) { f.bytes[f.FirstRelocationBlock() + 9] = 0x30; },
     "a base relocation of type 3 (HIGHLOW)"},
    {"relocation block of a bad size",
     [](pe::File &f) { PutLe32(&f.bytes[f.FirstRelocationBlock() + 4], 0x10001); },
     "a base relocation block has a size of 65537 bytes"},
    {"relocation outside the sections",
     [](pe::File &f) { PutLe32(&f.bytes[f.FirstRelocationBlock()], 0x7ff000); },
     "a base relocation points outside the image's sections"},
    {"import directory outside the sections",
     [](pe::File &f) { PutLe32(&f.bytes[f.DirectoryEntry(pe::kImports)], 0x7ff000); },
     "the import directory lies outside the image's sections"},
    {"import descriptors past their section",
     [](pe::File &f) {
       PutLe32(&f.bytes[f.DirectoryEntry(pe::kImports)], f.SectionEnd(".rdata") - 8);
       PutLe32(&f.bytes[f.DirectoryEntry(pe::kImports) + 4], 8);
     },
     "the import descriptors run past their section"},
    {"a DLL name outside the image", [](pe::File &f) { PutLe32(&f.bytes[f.FirstImport() + 12], 0x7ffff0); },
     "an import descriptor's DLL name lies outside the image"},
    {"imports past their section",
     [](pe::File &f) { PutLe32(&f.bytes[f.FirstImport()], f.SectionEnd(".rdata") - 4); },
     "the imports from KERNEL32.dll run past their section"},
    {"another DLL", [](pe::File &f) { f.Replace("msvcrt.dll", "user32.dll"); },
     "imports from user32.dll; a plug-in may import from KERNEL32.dll and msvcrt.dll alone"},
    {"an import the loader does not offer", [](pe::File &f) { f.Replace(std::string("memchr\0", 7), std::string("strchr\0", 7)); },
     "imports strchr from msvcrt.dll, which a plug-in may not"},
    {"an import by ordinal", [](pe::File &f) { f.bytes[f.FirstImportName() + 7] = 0x80; },
     "imports ordinal"},
    {"an import's name outside the image",
     [](pe::File &f) { PutLe32(&f.bytes[f.FirstImportName()], 0x7ffff0); },
     "the name of an import from KERNEL32.dll lies outside the image"},
    {"export directory outside the sections",
     [](pe::File &f) { PutLe32(&f.bytes[f.DirectoryEntry(pe::kExports)], 0x7ff000); },
     "the export directory lies outside the image's sections"},
    {"export directory too short", [](pe::File &f) { PutLe32(&f.bytes[f.DirectoryEntry(pe::kExports) + 4], 20); },
     "the export directory is too short"},
    {"no exports", [](pe::File &f) { PutLe32(&f.bytes[f.DirectoryEntry(pe::kExports) + 4], 0); },
     "the file exports nothing"},
  };
  // clang-format on
  return faults;
}

TEST(PELoader, RefusesEachFaultNamingIt) {
  loader_test::ExpectEachFaultRefused(host::OpenPEImage, ReadFile(QP_STRINGS_PLUGIN), Faults());
}

// The host's own message names the file and the loader's reason; a file
// whose export table lacks the entry loads but is not a plug-in.
TEST(PELoader, HostNamesTheFileAndTheFault) {
  loader_test::ExpectHostNamesFileAndFault<pe::File>(
      QP_STRINGS_PLUGIN,
      {{"another DLL", [](pe::File &f) { f.Replace("msvcrt.dll", "user32.dll"); },
        "cannot load plug-in file "},
       {"no entry", [](pe::File &f) { f.Replace("REALPluginMain", "REALPluginMaim"); },
        " has no REALPluginMain"}});
}

// Every cut of the file is refused: its last section ends the file.
TEST(PELoader, RefusesEveryCutOfTheFile) {
  loader_test::ExpectEveryCutRefused(host::OpenPEImage, ReadFile(QP_STRINGS_PLUGIN));
}

TEST(PELoader, RebindsEveryHeapSlot) { loader_test::ExpectEveryHeapSlotRebound(QP_STRINGS_PLUGIN); }

}  // namespace
