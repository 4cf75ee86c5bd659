// The host stand-in with the plug-ins loaded, shared by every benchmark, and
// calls through it that copy nothing per call.
#ifndef BENCH_BENCH_HOST_H
#define BENCH_BENCH_HOST_H

#include <stdint.h>

#include <string>
#include <vector>

#include "host/host.h"

host::Host &BenchHost();

// A host string owned by the host for the whole run.
HostString Keep(const std::string &bytes);

// The registered method `name`; exits when no plug-in registered it.
const host::Method *MethodNamed(const std::string &name);

// A method call with its arguments made once.
struct PreparedCall {
  const host::Method *method;
  std::vector<host::Argument> args;

  int32_t Integer() const;
  // Calls, releases the result string and gives its length (-1 for null).
  int64_t StringLength() const;
};

#endif
