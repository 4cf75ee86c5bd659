// Q_ReplaceAll against a std::string find-and-append loop on the corpus,
// with a replacement every few bytes; and the output buffer's growth rule
// alone, the same appends made into a buffer grown by 1024 bytes at a time
// and into one grown geometrically.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>

#include "bench/bench_host.h"
#include "bench/corpus.h"
#include "bench/peers.h"

namespace {

// Every '/' (the corpus's gloss divider; never a second byte) becomes the
// two-byte full-width solidus.
const char kOld[] = "/", kNew[] = "\x81\x5E";

void ReplacePlugin(benchmark::State &state) {
  static const HostString text = Keep(Corpus()), from = Keep(kOld), to = Keep(kNew);
  PreparedCall call{
      MethodNamed("Q_ReplaceAll"),
      {host::Argument::Str(text), host::Argument::Str(from), host::Argument::Str(to)}};
  const int64_t want = static_cast<int64_t>(peer::ReplaceAll(Corpus(), kOld, kNew).size());
  if (call.StringLength() != want) return state.SkipWithError("a result of another length");
  for (auto _ : state) benchmark::DoNotOptimize(call.StringLength());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Corpus().size()));
}

void ReplacePeer(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(peer::ReplaceAll(Corpus(), kOld, kNew).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Corpus().size()));
}

// How the buffer grows: by the larger of need and 1024 bytes; or so below
// 64 KiB and from there by the largest of need, 1024 and half the capacity,
// as Q_ReplaceAll grows its buffer.
enum GrowthRule { kStep1024, kGeometric };

// The appends Q_ReplaceAll makes for the corpus, replayed into a realloc'd
// buffer grown by `rule`.
void Growth(benchmark::State &state, GrowthRule rule) {
  const std::string &text = Corpus();
  size_t resizes = 0;
  for (auto _ : state) {
    char *buffer = nullptr;
    size_t capacity = 0, used = 0;
    resizes = 0;
    auto append = [&](const char *bytes, size_t count) {
      if (capacity - used < count) {
        size_t grow = count > 1024 ? count : 1024;
        if (rule == kGeometric && capacity >= 64 * 1024 && capacity / 2 > grow) grow = capacity / 2;
        capacity += grow;
        buffer = static_cast<char *>(realloc(buffer, capacity));
        resizes++;
      }
      memcpy(buffer + used, bytes, count);
      used += count;
    };
    size_t at = 0;
    for (size_t found; (found = text.find('/', at)) != std::string::npos; at = found + 1) {
      append(text.data() + at, found - at);
      append(kNew, 2);
    }
    append(text.data() + at, text.size() - at);
    benchmark::DoNotOptimize(buffer);
    free(buffer);
  }
  state.counters["resizes"] = static_cast<double>(resizes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

}  // namespace

void RegisterReplaceBenchmarks() {
  benchmark::RegisterBenchmark("Q_ReplaceAll/plugin/slashes", ReplacePlugin)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Q_ReplaceAll/string/slashes", ReplacePeer)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Growth/step1024/slashes", Growth, kStep1024)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Growth/geometric/slashes", Growth, kGeometric)
      ->Unit(benchmark::kMillisecond);
}
