// libFuzzer target: random calls of every method that the plug-in file
// QP_FUZZ_PLUGIN registers, each answered by the plug-in (through the host
// stand-in) and by the reference model; the first difference aborts.  Built
// once for each plug-in (fuzz_strings, fuzz_fields).
#include "fuzz/differential.h"

static host::Host *stand_in;
static const host::Plugin *plugin;

// The plug-in is loaded before fuzzing starts, so that its coverage counts.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  stand_in = &fuzzcase::HostWith(QP_FUZZ_PLUGIN);
  plugin = stand_in->Plugins().back().get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzcase::CheckOrAbort(*stand_in, fuzzcase::DecodeCall(*plugin, data, size));
  return 0;
}
