// Forward and backward searches against their peers on the corpus, for
// needles of 1 to 64 bytes: found once near the far end of the scan, and
// absent.  Throughput counts the bytes of the whole text.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "bench/bench_host.h"
#include "bench/corpus.h"
#include "bench/peers.h"

namespace {

const size_t kNeedleLengths[] = {1, 2, 3, 4, 8, 16, 64};

// A text for one needle: the corpus, with the needle planted near the end
// (forward) or near the start (backward), or not at all.
struct Workload {
  std::string text, needle;
  int64_t at;  // the planted offset, or -1
  HostString textHandle, needleHandle;
};

const Workload &GetWorkload(size_t m, bool found, bool backward) {
  static std::map<std::tuple<size_t, bool, bool>, std::unique_ptr<Workload>> cache;
  auto &slot = cache[{m, found, backward}];
  if (!slot) {
    const std::string &corpus = Corpus();
    size_t at;
    std::string needle = AbsentNeedle(m, backward ? 4096 : corpus.size() - 4096, &at);
    slot.reset(new Workload{found ? Planted(needle, at) : corpus, needle,
                            found ? static_cast<int64_t>(at) : -1, nullptr, nullptr});
    slot->textHandle = Keep(slot->text);
    slot->needleHandle = Keep(needle);
  }
  return *slot;
}

// What each side gives for the workload: the method its position, a peer
// its byte offset.
int64_t Expected(const Workload &w, const std::string &method, bool peer) {
  if (peer) return w.at;
  if (w.at < 0) return 0;
  const bool bytes = method.back() == 'B';
  const bool back = method.find("Back") != std::string::npos;
  const size_t n = w.text.size(), at = static_cast<size_t>(w.at);
  if (bytes) return back ? static_cast<int64_t>(n - at) : w.at + 1;
  int64_t before = peer::CountChars(w.text, at + 1);
  return back ? peer::CountChars(w.text, n) - before + 1 : before;
}

void Run(benchmark::State &state, const Workload &w, int64_t want,
         const std::function<int64_t()> &once) {
  int64_t got = once();
  if (got != want) {
    state.SkipWithError(("gave " + std::to_string(got) + ", not " + std::to_string(want)).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(once());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(w.text.size()));
}

void RegisterMethod(const std::string &method, bool found, size_t m) {
  const bool backward = method.find("Back") != std::string::npos;
  std::string name = method + "/plugin/" + (found ? "found/" : "absent/") + std::to_string(m);
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State &state) {
    const Workload &w = GetWorkload(m, found, backward);
    PreparedCall call{MethodNamed(method),
                      {host::Argument::Int(1), host::Argument::Str(w.textHandle),
                       host::Argument::Str(w.needleHandle)}};
    Run(state, w, Expected(w, method, false), [&] { return call.Integer(); });
  })->Unit(benchmark::kMillisecond);
}

void RegisterPeer(const std::string &method, const std::string &peerName, bool found, size_t m,
                  int64_t (*search)(const std::string &, const std::string &)) {
  const bool backward = method.find("Back") != std::string::npos;
  std::string name =
      method + "/" + peerName + "/" + (found ? "found/" : "absent/") + std::to_string(m);
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State &state) {
    const Workload &w = GetWorkload(m, found, backward);
    Run(state, w, Expected(w, method, true), [&] { return search(w.text, w.needle); });
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterSearchBenchmarks() {
  using S = const std::string &;
  for (bool found : {true, false}) {
    for (size_t m : kNeedleLengths) {
      RegisterMethod("Q_InStrB", found, m);
      RegisterPeer("Q_InStrB", "memmem", found, m, peer::Memmem);
      RegisterPeer("Q_InStrB", "horspool", found, m, peer::Horspool);
      RegisterMethod("Q_InStrComp", found, m);
      RegisterPeer("Q_InStrComp", "walk", found, m,
                   [](S t, S k) { return peer::CharWalk(t, k, false, false); });
      RegisterMethod("Q_InStr", found, m);
      RegisterPeer("Q_InStr", "walk", found, m,
                   [](S t, S k) { return peer::CharWalk(t, k, true, false); });
      RegisterMethod("Q_InBackStrB", found, m);
      RegisterPeer("Q_InBackStrB", "walk", found, m, peer::ByteWalkBack);
      RegisterPeer("Q_InBackStrB", "horspool", found, m, peer::HorspoolBack);
      RegisterMethod("Q_InBackStrComp", found, m);
      RegisterPeer("Q_InBackStrComp", "walk", found, m,
                   [](S t, S k) { return peer::CharWalk(t, k, false, true); });
      RegisterMethod("Q_InBackStr", found, m);
      RegisterPeer("Q_InBackStr", "walk", found, m,
                   [](S t, S k) { return peer::CharWalk(t, k, true, true); });
    }
  }
}
