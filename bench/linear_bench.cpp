// Inputs on which a search could turn quadratic, at 1, 2, 4, 8 and 16 MiB:
// the report gives time(2n) / time(n) for each.
//
// - One long run of lead-byte values (88 9F repeated), searched for 9F 88
//   (exact) or 9F 88 9F (folded), which match at every odd offset, never on
//   a character boundary; beside them the plain character walk, forward
//   and to the last occurrence, exact and folded.
// - Horspool's own bad cases: a text of 'a' and the needle a^k b a (forward)
//   or a b a^k (backward), which pass the quick test at nearly every window.
//
// Every timed call starts with the caches emptied of the input: otherwise
// the inputs up to some 8 MiB are served from the cache and the larger ones
// from memory, and the step from one to the other would show in the ratio
// as if it were the method's.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/corpus.h"
#include "bench/peers.h"

namespace {

enum Text { kLeadRun, kLetterRun };

struct Input {
  std::string text;
  HostString handle;
};

// Reads 64 MiB (twice the last-level cache) of other memory.
void EvictCaches() {
  static std::vector<unsigned char> scratch(64 << 20, 1);
  unsigned sum = 0;
  for (size_t i = 0; i < scratch.size(); i += 64) sum += scratch[i];
  benchmark::DoNotOptimize(sum);
}

template <typename Call>
void TimeColdCalls(benchmark::State &state, Call call) {
  for (auto _ : state) {
    state.PauseTiming();
    EvictCaches();
    state.ResumeTiming();
    benchmark::DoNotOptimize(call());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

constexpr int kColdCalls = 20;

const Input &GetInput(Text kind, size_t n) {
  static std::map<std::pair<int, size_t>, Input> cache;
  Input &input = cache[{kind, n}];
  if (!input.handle) {
    input.text = kind == kLeadRun ? LeadRun(n) : std::string(n, 'a');
    input.handle = Keep(input.text);
  }
  return input;
}

void RegisterMethod(const std::string &label, const std::string &method, Text kind,
                    const std::string &key) {
  benchmark::RegisterBenchmark(
      ("Linear/" + label + "/" + method).c_str(),
      [=](benchmark::State &state) {
    const Input &input = GetInput(kind, static_cast<size_t>(state.range(0)));
    static std::map<std::string, HostString> keys;
    if (!keys[key]) keys[key] = Keep(key);
    PreparedCall call{MethodNamed(method), KeyArguments(method, input.handle, keys[key])};
    TimeColdCalls(state, [&] { return call.Answer(); });
      })
      ->RangeMultiplier(2)
      ->Range(1 << 20, 16 << 20)
      ->Iterations(kColdCalls)
      ->Unit(benchmark::kMillisecond);
}

void RegisterPeer(const std::string &label, const std::string &peerName, Text kind,
                  const std::string &key,
                  int64_t (*search)(const std::string &, const std::string &)) {
  benchmark::RegisterBenchmark(
      ("Linear/" + label + "/" + peerName).c_str(),
      [=](benchmark::State &state) {
    const Input &input = GetInput(kind, static_cast<size_t>(state.range(0)));
    TimeColdCalls(state, [&] { return search(input.text, key); });
      })
      ->RangeMultiplier(2)
      ->Range(1 << 20, 16 << 20)
      ->Iterations(kColdCalls)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterLinearBenchmarks() {
  const std::string exact = "\x9F\x88", folded = "\x9F\x88\x9F";
  RegisterMethod("leadrun", "Q_InStrComp", kLeadRun, exact);
  RegisterMethod("leadrun", "Q_InStr", kLeadRun, folded);
  RegisterMethod("leadrun", "Q_InBackStrComp", kLeadRun, exact);
  RegisterMethod("leadrun", "Q_InBackStr", kLeadRun, folded);
  RegisterMethod("leadrun", "Q_ReplaceAll", kLeadRun, folded);
  RegisterMethod("leadrun", "Q_CountFields", kLeadRun, folded);
  RegisterMethod("leadrun", "Q_NthField", kLeadRun, folded);
  // The plain character walk on the same runs: forward and to the last
  // occurrence, exact with the exact key, folded with the folded one.
  using S = const std::string &;
  RegisterPeer("leadrun", "walk", kLeadRun, exact,
               [](S t, S k) { return peer::CharWalk(t, k, peer::kExact, peer::kFirst); });
  RegisterPeer("leadrun", "walk-folded", kLeadRun, folded,
               [](S t, S k) { return peer::CharWalk(t, k, peer::kFolded, peer::kFirst); });
  RegisterPeer("leadrun", "walk-back", kLeadRun, exact,
               [](S t, S k) { return peer::CharWalk(t, k, peer::kExact, peer::kLast); });
  RegisterPeer("leadrun", "walk-back-folded", kLeadRun, folded,
               [](S t, S k) { return peer::CharWalk(t, k, peer::kFolded, peer::kLast); });
  for (int k : {8, 64}) {
    const std::string forward = std::string(k, 'a') + "ba", backward = "ab" + std::string(k, 'a');
    const std::string label = "horspool" + std::to_string(k);
    for (const char *method : {"Q_InStrB", "Q_InStrComp", "Q_InStr"})
      RegisterMethod(label, method, kLetterRun, forward);
    for (const char *method : {"Q_InBackStrB", "Q_InBackStrComp", "Q_InBackStr"})
      RegisterMethod(label, method, kLetterRun, backward);
    RegisterPeer(label, "memmem", kLetterRun, forward, peer::Memmem);
    RegisterPeer(label, "horspool", kLetterRun, forward, peer::Horspool);
  }
}
