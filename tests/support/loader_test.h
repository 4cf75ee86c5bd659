// What the tests of the host stand-in's own loaders share
// (tests/host/macho_loader_test.cpp, tests/host/pe_loader_test.cpp): a
// loader's answer to a file's bytes, and the checks every such loader is
// held to, on copies of a shipped plug-in file with one fault each, made by
// an editor of the file's format (tests/support/macho_edit.h, pe_edit.h: a
// class File with its `bytes` and Ok(), false when the fault found nothing
// to change).
#ifndef TESTS_SUPPORT_LOADER_TEST_H
#define TESTS_SUPPORT_LOADER_TEST_H

#include <gtest/gtest.h>
#include <stddef.h>
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/library.h"
#include "host/own_loader.h"
#include "tests/support/plugin_test.h"

namespace loader_test {

// A loader's entry for bytes in memory (host::OpenMachOImage, OpenPEImage).
using OpenImage = void *(*)(const unsigned char *bytes, size_t size, std::string *error);

inline std::vector<unsigned char> ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The loader's answer to `bytes`: "" when they load (and unload), else its
// message.
inline std::string LoadError(OpenImage open, const std::vector<unsigned char> &bytes) {
  std::string error;
  void *image = open(bytes.data(), bytes.size(), &error);
  if (!image) return error.empty() ? "refused without a message" : error;
  host::CloseLibrary(image);
  return "";
}

// The plug-in file at `path` loads, and its entry is found by its exact
// name alone: not by a prefix of it, nor by the empty name (a PE export
// table may hold an empty slot), and no hidden function is.
inline void ExpectEntryFoundByNameAlone(const char *path) {
  std::string error;
  void *image = host::OpenLibrary(path, &error);
  ASSERT_NE(image, nullptr) << path << ": " << error;
  EXPECT_NE(host::FindSymbol(image, "REALPluginMain"), nullptr) << path;
  EXPECT_EQ(host::FindSymbol(image, "REALPluginMai"), nullptr) << "a prefix of the export";
  EXPECT_EQ(host::FindSymbol(image, ""), nullptr) << "the empty name";
  EXPECT_EQ(host::FindSymbol(image, "RegisterMethods"), nullptr) << "a hidden function";
  host::CloseLibrary(image);
}

// One fault made in a copy of a file, and the piece of the message that
// names it.
template <class File>
struct Fault {
  const char *name;
  std::function<void(File &)> make;
  const char *message;
};

// The sound bytes load; each fault's copy is refused, with a message that
// holds the fault's piece.
template <class File>
void ExpectEachFaultRefused(OpenImage open, const std::vector<unsigned char> &sound,
                            const std::vector<Fault<File>> &faults) {
  ASSERT_EQ(LoadError(open, sound), "");
  for (const Fault<File> &fault : faults) {
    File file(sound);
    fault.make(file);
    ASSERT_TRUE(file.Ok()) << fault.name << ": the file has nothing the fault changes";
    ASSERT_NE(file.bytes, sound) << fault.name;
    std::string error = LoadError(open, file.bytes);
    EXPECT_NE(error.find(fault.message), std::string::npos)
        << fault.name << ": refused with '" << error << "', not '" << fault.message << "'";
  }
}

// The host stand-in's own message for a copy of the plug-in file at `path`
// with each fault: it names the copy, and holds the fault's piece.
template <class File>
void ExpectHostNamesFileAndFault(const char *path, const std::vector<Fault<File>> &faults) {
  const std::vector<unsigned char> sound = ReadFile(path);
  for (const Fault<File> &fault : faults) {
    File file(sound);
    fault.make(file);
    ASSERT_TRUE(file.Ok()) << fault.name;
    std::string copy = FreshCopy(path);
    {
      std::ofstream out(copy, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char *>(file.bytes.data()),
                static_cast<std::streamsize>(file.bytes.size()));
    }
    host::Host host;
    std::string error;
    EXPECT_EQ(host.Load(copy, &error), nullptr) << fault.name;
    EXPECT_NE(error.find(copy), std::string::npos) << error;
    EXPECT_NE(error.find(fault.message), std::string::npos) << error;
    RemoveCopy(copy);
  }
}

// Every cut of `bytes` (a file whose last part maps its end) is refused,
// each from bytes of its own length, so that a read past the cut is one
// past the end of a heap block, which the memcheck and the sanitizer builds
// of the fuzz targets catch.
inline void ExpectEveryCutRefused(OpenImage open, const std::vector<unsigned char> &bytes) {
  ASSERT_EQ(LoadError(open, bytes), "");
  for (size_t n = 0; n < bytes.size(); n += n < 4096 ? 1 : 97) {
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
    EXPECT_NE(LoadError(open, cut), "") << "the first " << n << " bytes loaded";
  }
}

// The test heap binds its functions through the loader in place of the ones
// it bound at load (host/own_loader.h): every slot of malloc, realloc and
// free of the plug-in file at `path` is found, and no calloc.
inline void ExpectEveryHeapSlotRebound(const char *path) {
  std::string error;
  void *image = host::OpenLibrary(path, &error);
  ASSERT_NE(image, nullptr) << error;
  for (const char *name : {"malloc", "realloc", "free"})
    EXPECT_GT(host::RebindImport(image, name, reinterpret_cast<void *>(&free)), 0) << name;
  EXPECT_EQ(host::RebindImport(image, "calloc", nullptr), 0) << "the plug-in imports no calloc";
  host::CloseLibrary(image);
}

}  // namespace loader_test

#endif
