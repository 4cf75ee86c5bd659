/*
 * Keeps one host for the whole process, built on first use with both plug-ins loaded, and sends
 * method lookup, string creation and calls through it. A benchmark finds its method once, fills a
 * PreparedCall with arguments and repeats that call in its timed loop. A failed load or lookup
 * ends the process with status 2.
 */
#include "bench/bench_host.h"

#include <stdio.h>
#include <stdlib.h>

// The plug-in file at `built`, or the file of the same name in the folder
// QP_PLUGIN_DIR names: the same benchmark program, run on another build's
// plug-ins, compares the two builds call for call.
static std::string PluginPath(const std::string &built) {
  const char *dir = getenv("QP_PLUGIN_DIR");
  if (!dir || !*dir) return built;
  // With no slash in the path, find_last_of gives npos and npos + 1 wraps to 0, so the whole name
  // is kept.
  return std::string(dir) + "/" + built.substr(built.find_last_of("/\\") + 1);
}

host::Host &BenchHost() {
  // Never deleted, so the handles that benchmarks hold in their own statics outlast any order of
  // static destruction.
  static host::Host *host = [] {
    auto *h = new host::Host();
    std::string error;
    for (const char *built : {QP_STRINGS_PLUGIN, QP_NTHFIELDS_PLUGIN}) {
      if (!h->Load(PluginPath(built), &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        exit(2);
      }
    }
    h->SetRecording(false);
    return h;
  }();
  return *host;
}

HostString Keep(const std::string &bytes) { return BenchHost().NewString(bytes); }

const host::Method *MethodNamed(const std::string &name) {
  const host::Method *method = BenchHost().Find(name);
  if (!method) {
    fprintf(stderr, "no plug-in registers %s\n", name.c_str());
    exit(2);
  }
  return method;
}

int32_t PreparedCall::Integer() const {
  return BenchHost().CallPrepared(method, args.data(), args.size(), nullptr);
}

int64_t PreparedCall::Answer() const {
  return method->signature.result == host::Type::kInteger ? Integer() : StringLength();
}

int64_t PreparedCall::StringLength() const {
  // Stays null when the call sets no string, which gives -1; an empty string gives 0. The length
  // is read before the release.
  HostString s = nullptr;
  BenchHost().CallPrepared(method, args.data(), args.size(), &s);
  int64_t length = s ? static_cast<int64_t>(s->length) : -1;
  BenchHost().Release(s);
  return length;
}

std::vector<host::Argument> KeyArguments(const std::string &method, HostString text,
                                         HostString key) {
  static const HostString x = Keep("x");
  using host::Argument;
  if (method.compare(0, 9, "Q_Replace") == 0)
    return {Argument::Str(text), Argument::Str(key), Argument::Str(x)};
  if (method == "Q_CountFields") return {Argument::Str(text), Argument::Str(key)};
  // Prefix tests, so Q_InStrB and Q_InStrComp match too; Q_InBackStr needs its own test because it
  // does not begin with Q_InStr.
  if (method.compare(0, 7, "Q_InStr") == 0 || method.compare(0, 11, "Q_InBackStr") == 0)
    return {Argument::Int(1), Argument::Str(text), Argument::Str(key)};
  return {Argument::Str(text), Argument::Str(key), Argument::Int(2)};
}
