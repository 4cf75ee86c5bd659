// Forward and backward searches against their peers on the corpus, for
// needles of 1 to 64 bytes: found once near the far end of the scan,
// absent, absent though made of bytes the text holds, and those beginning
// with the text's commonest byte.  Throughput counts the bytes of the whole
// text; each row also names how common the needle's first byte is in the text.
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

// Whether the needle is planted in the text, and which way a method
// searches.  kCommon: absent, and made of bytes the text holds only;
// kFrequent: the same, beginning with the text's commonest byte and the
// commonest byte after it.
enum Needle { kFound, kAbsent, kCommon, kFrequent };
enum Direction { kForward, kBackward };

Direction DirectionOf(const std::string &method) {
  return method.find("Back") != std::string::npos ? kBackward : kForward;
}

// A text for one needle: the corpus, with the needle planted near the end
// (forward) or near the start (backward), or not at all.
struct Workload {
  std::string text, needle;
  int64_t at;  // the planted offset, or -1
  HostString textHandle, needleHandle;
};

const Workload &GetWorkload(size_t m, Needle planted, Direction direction) {
  static std::map<std::tuple<size_t, int, int>, std::unique_ptr<Workload>> cache;
  auto &slot = cache[{m, planted, direction}];
  if (!slot) {
    const std::string &corpus = Corpus();
    const bool found = planted == kFound;
    size_t at;
    const size_t near = direction == kBackward ? 4096 : corpus.size() - 4096;
    std::string needle = planted == kCommon     ? CommonAbsentNeedle(m, near, &at)
                         : planted == kFrequent ? FrequentAbsentNeedle(m, near, &at)
                                                : AbsentNeedle(m, near, &at);
    slot.reset(new Workload{found ? Planted(needle, at) : corpus, needle,
                            found ? static_cast<int64_t>(at) : -1, nullptr, nullptr});
    slot->textHandle = Keep(slot->text);
    slot->needleHandle = Keep(needle);
  }
  return *slot;
}

// What the method gives for the workload: the position of the planted
// needle, or 0.  (A peer gives its byte offset, w.at.)
int64_t Expected(const Workload &w, const std::string &method) {
  if (w.at < 0) return 0;
  const bool bytes = method.back() == 'B';
  const bool back = DirectionOf(method) == kBackward;
  const size_t n = w.text.size(), at = static_cast<size_t>(w.at);
  if (bytes) return back ? static_cast<int64_t>(n - at) : w.at + 1;
  int64_t before = peer::CountChars(w.text, at + 1);
  return back ? peer::CountChars(w.text, n) - before + 1 : before;
}

// The share of the text's bytes, in percent, that are the needle's first
// byte: a filter that tests that byte alone meets a candidate that often.
double FirstByteShare(const Workload &w) {
  static std::map<char, double> shares;
  const char first = w.needle[0];
  if (!shares.count(first)) {
    size_t count = 0;
    for (char c : Corpus()) count += c == first;
    shares[first] = 100.0 * static_cast<double>(count) / static_cast<double>(Corpus().size());
  }
  return shares[first];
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
  state.counters["first_byte_percent"] = FirstByteShare(w);
}

const char *NameOf(Needle planted) {
  return planted == kFound    ? "found/"
         : planted == kAbsent ? "absent/"
         : planted == kCommon ? "common/"
                              : "frequent/";
}

void RegisterMethod(const std::string &method, Needle planted, size_t m) {
  std::string name = method + "/plugin/" + NameOf(planted) + std::to_string(m);
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State &state) {
    const Workload &w = GetWorkload(m, planted, DirectionOf(method));
    PreparedCall call{MethodNamed(method),
                      {host::Argument::Int(1), host::Argument::Str(w.textHandle),
                       host::Argument::Str(w.needleHandle)}};
    Run(state, w, Expected(w, method), [&] { return call.Integer(); });
  })->Unit(benchmark::kMillisecond);
}

void RegisterPeer(const std::string &method, const std::string &peerName, Needle planted, size_t m,
                  int64_t (*search)(const std::string &, const std::string &)) {
  std::string name = method + "/" + peerName + "/" + NameOf(planted) + std::to_string(m);
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State &state) {
    const Workload &w = GetWorkload(m, planted, DirectionOf(method));
    Run(state, w, w.at, [&] { return search(w.text, w.needle); });
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterSearchBenchmarks() {
  using S = const std::string &;
  for (Needle planted : {kFound, kAbsent}) {
    for (size_t m : kNeedleLengths) {
      RegisterMethod("Q_InStrB", planted, m);
      RegisterPeer("Q_InStrB", "memmem", planted, m, peer::Memmem);
      RegisterPeer("Q_InStrB", "horspool", planted, m, peer::Horspool);
      RegisterMethod("Q_InStrComp", planted, m);
      RegisterPeer("Q_InStrComp", "walk", planted, m,
                   [](S t, S k) { return peer::CharWalk(t, k, peer::kExact, peer::kFirst); });
      RegisterMethod("Q_InStr", planted, m);
      RegisterPeer("Q_InStr", "walk", planted, m,
                   [](S t, S k) { return peer::CharWalk(t, k, peer::kFolded, peer::kFirst); });
      RegisterMethod("Q_InBackStrB", planted, m);
      RegisterPeer("Q_InBackStrB", "walk", planted, m, peer::ByteWalkBack);
      RegisterPeer("Q_InBackStrB", "horspool", planted, m, peer::HorspoolBack);
      RegisterMethod("Q_InBackStrComp", planted, m);
      RegisterPeer("Q_InBackStrComp", "walk", planted, m,
                   [](S t, S k) { return peer::CharWalk(t, k, peer::kExact, peer::kLast); });
      RegisterMethod("Q_InBackStr", planted, m);
      RegisterPeer("Q_InBackStr", "walk", planted, m,
                   [](S t, S k) { return peer::CharWalk(t, k, peer::kFolded, peer::kLast); });
    }
  }
  // The needles of common bytes, the plug-ins alone.
  for (size_t m : kNeedleLengths) {
    if (m == 1) continue;  // one byte: the text holds it, or it is kAbsent's
    for (const char *method :
         {"Q_InStrB", "Q_InStrComp", "Q_InStr", "Q_InBackStrB", "Q_InBackStrComp", "Q_InBackStr"}) {
      RegisterMethod(method, kCommon, m);
      if (m >= 3) RegisterMethod(method, kFrequent, m);  // two bytes would occur
    }
  }
}
