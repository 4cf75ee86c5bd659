// A library with a plug-in's entry, in the forms that the plug-in build does
// not make, for the tests of the ELF check: its symbols hashed the System V
// way (DT_HASH), its versions defined (DT_VERDEF, sysv_plugin.map) and, on
// x86, its relative relocations packed (DT_RELR).  Its REALPluginMain
// registers nothing.
namespace {

int One() { return 1; }
int Two() { return 2; }

// Pointers that the loader relocates as the library loads.
int (*volatile table[])() = {One, Two, One, Two};

}  // namespace

extern "C" __attribute__((visibility("default"))) void REALPluginMain(void *) { table[0](); }
