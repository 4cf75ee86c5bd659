// Q_CountFields and Q_NthField against a memmem-based split, on the corpus
// divided by '/' (a field every few bytes) and by line ends.
#include <benchmark/benchmark.h>

#include "bench/bench_host.h"
#include "bench/corpus.h"
#include "bench/peers.h"

namespace {

// The memmem split: the number of fields, or the offset and length of
// field k (1-based; length -1 when there is no such field).
int64_t CountFields(const std::string &t, const std::string &sep) {
  // One more than the separators, so an empty text has one field and "a/b/" has three. sep must
  // not be empty: memmem would match it at once and `at` would never advance.
  int64_t count = 1;
  for (const char *at = t.data(), *end = t.data() + t.size();;) {
    const void *found = memmem(at, static_cast<size_t>(end - at), sep.data(), sep.size());
    if (!found) return count;
    count++;
    at = static_cast<const char *>(found) + sep.size();
  }
}

// Skips k - 1 separators, then measures up to the next one or the end of the text. With "/" in
// "a/bcd/", field 2 has length 3, field 3 has length 0 and field 4 gives -1.
int64_t NthFieldLength(const std::string &t, const std::string &sep, int64_t k) {
  const char *at = t.data(), *end = t.data() + t.size();
  for (; k > 1; k--) {
    const void *found = memmem(at, static_cast<size_t>(end - at), sep.data(), sep.size());
    if (!found) return -1;
    at = static_cast<const char *>(found) + sep.size();
  }
  const void *found = memmem(at, static_cast<size_t>(end - at), sep.data(), sep.size());
  return (found ? static_cast<const char *>(found) : end) - at;
}

// The benchmark bodies run after this function has returned, so they capture label and separator
// by copy; references would dangle.
void Register(const std::string &label, const std::string &sep) {
  auto bytes = [](benchmark::State &state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(Corpus().size()));
  };
  // The last field: every separator is passed on the way.
  benchmark::RegisterBenchmark(("Q_CountFields/plugin/" + label).c_str(),
                               [=](benchmark::State &state) {
    // One body serves all labels, so this static is shared among them. The separator is kept
    // afresh instead, since a static one would stay that of the first label run.
    static const HostString text = Keep(Corpus());
    PreparedCall call{MethodNamed("Q_CountFields"),
                      {host::Argument::Str(text), host::Argument::Str(Keep(sep))}};
    // Checked before timing. The two sides can agree only because no separator used here contains
    // a byte that can be a second byte; memmem matches at any offset.
    if (call.Integer() != CountFields(Corpus(), sep)) return state.SkipWithError("another count");
    for (auto _ : state) benchmark::DoNotOptimize(call.Integer());
    bytes(state);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Q_CountFields/memmem/" + label).c_str(),
                               [=](benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(CountFields(Corpus(), sep));
    bytes(state);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Q_NthField/plugin/" + label).c_str(),
                               [=](benchmark::State &state) {
    static const HostString text = Keep(Corpus());
    // Counted outside the timed loop, so that only the field lookup is measured.
    const int64_t last = CountFields(Corpus(), sep);
    PreparedCall call{MethodNamed("Q_NthField"),
                      {host::Argument::Str(text), host::Argument::Str(Keep(sep)),
                       host::Argument::Int(static_cast<int32_t>(last))}};
    // Compares lengths, not the bytes of the field.
    if (call.StringLength() != NthFieldLength(Corpus(), sep, last))
      return state.SkipWithError("another field");
    for (auto _ : state) benchmark::DoNotOptimize(call.StringLength());
    bytes(state);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Q_NthField/memmem/" + label).c_str(),
                               [=](benchmark::State &state) {
    const int64_t last = CountFields(Corpus(), sep);
    // Only measures the field, while the plug-in's time also covers handling and releasing a
    // result string.
    for (auto _ : state) benchmark::DoNotOptimize(NthFieldLength(Corpus(), sep, last));
    bytes(state);
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterFieldBenchmarks() {
  Register("slash", "/");
  Register("line", "\n");
  Register("space-slash", " /");  // two bytes, neither ever a second byte
}
