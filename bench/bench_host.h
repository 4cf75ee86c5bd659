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
  // Integer or StringLength, as the method's declared result is.
  int64_t Answer() const;
};

// The arguments of `method` for a text and a key, as the benchmarks on long
// texts call the methods: (1, text, key) for the searches, (text, key, "x")
// for the replacements, (text, key) for Q_CountFields and (text, key, 2) for
// the other field methods.
std::vector<host::Argument> KeyArguments(const std::string &method, HostString text,
                                         HostString key);

#endif
