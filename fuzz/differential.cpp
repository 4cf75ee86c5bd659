/*
 * Makes one call on the plug-in and in the model and reduces the outcome to a report string, empty
 * on agreement; CheckOrAbort turns any other report into an abort, which a fuzzer sees as a crash.
 */
#include "fuzz/differential.h"

#include <stdio.h>
#include <stdlib.h>

#include "fuzz/model.h"

namespace fuzzcase {

std::string Difference(host::Host &host, const Call &call) {
  // A lambda, so the call is described only when there is something to report.
  auto what = [&] { return host::Describe(call.method, call.args); };
  host::Value got;
  std::string error;
  if (!host.Call(call.method, call.args, &got, &error)) return what() + ": " + error;
  host::Value want;
  if (!model::Call(call.method, call.args, &want))
    return what() + ": the model has no method named " + call.method;
  if (got == want) return "";
  return what() + "\n  plug-in: " + host::Describe(got) + "\n  model:   " + host::Describe(want);
}

host::Host &HostWith(const char *path) {
  // Made once, but Load runs again at each call of HostWith.
  static host::Host *stand_in = new host::Host;  // lives as long as the process
  std::string error;
  if (!stand_in->Load(path, &error)) {
    fprintf(stderr, "%s\n", error.c_str());
    abort();
  }
  stand_in->SetRecording(false);
  return *stand_in;
}

void CheckOrAbort(host::Host &host, const Call &call) {
  std::string difference = Difference(host, call);
  if (difference.empty()) return;
  fprintf(stderr, "difference: %s\n", difference.c_str());
  abort();
}

}  // namespace fuzzcase
