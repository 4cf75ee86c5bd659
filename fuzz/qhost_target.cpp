// libFuzzer target: qhost's reading of expressions and of the lines of a
// file (fuzz/qhost_case.h), with the build's plug-in files loaded; the
// first input that gives no answer and no clear error aborts.
#include <stdio.h>
#include <stdlib.h>

#include "fuzz/differential.h"
#include "fuzz/qhost_case.h"

static qhost::Catalog *catalog;

// The plug-ins are loaded before fuzzing starts, so that their coverage
// counts.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzzcase::HostWith(QP_STRINGS_PLUGIN);
  catalog = new qhost::Catalog(fuzzcase::HostWith(QP_NTHFIELDS_PLUGIN));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string fault = fuzzcase::QhostFault(*catalog, data, size);
  if (fault.empty()) return 0;
  fprintf(stderr, "fault: %s\n", fault.c_str());
  abort();
}
