// Q_StrComp on two long texts in two buffers, in each mode, with memcmp and
// the plain character walk (bench/peers.h) beside it: the corpus against a
// copy of itself, and against a copy that differs from it only in the case
// of one ASCII letter (a one-byte character) in every 64 bytes, where the
// 64 bytes hold one.  Throughput counts the bytes of one text.
#include <benchmark/benchmark.h>

#include <string.h>

#include <algorithm>
#include <functional>
#include <string>

#include "bench/bench_host.h"
#include "bench/corpus.h"
#include "bench/peers.h"

namespace {

// The corpus with the case turned of the first letter that begins a
// character in each 64 bytes (from offset 0) that hold one.
const std::string &CaseTurned() {
  static const std::string text = [] {
    std::string t = Corpus();
    size_t done = SIZE_MAX;  // the last block whose letter was turned
    for (size_t p = 0; p < t.size(); p += peer::Lead(static_cast<unsigned char>(t[p])) ? 2 : 1) {
      const char c = static_cast<char>(t[p] | 0x20);
      if (p / 64 != done && c >= 'a' && c <= 'z') {
        t[p] ^= 0x20;
        done = p / 64;
      }
    }
    return t;
  }();
  return text;
}

// The text the corpus is compared with: a plain copy, or CaseTurned.
enum class Copy { kEqual, kCaseTurned };

const std::string &Other(Copy copy) {
  static const std::string equal = std::string(Corpus().data(), Corpus().size());
  return copy == Copy::kCaseTurned ? CaseTurned() : equal;
}

HostString Handle(Copy copy) {
  static const HostString handles[2] = {Keep(Other(Copy::kEqual)), Keep(Other(Copy::kCaseTurned))};
  return handles[copy == Copy::kCaseTurned ? 1 : 0];
}

const char *Named(Copy copy) { return copy == Copy::kCaseTurned ? "case64" : "equal"; }

void Run(benchmark::State &state, int32_t want, const std::function<int32_t()> &once) {
  const int32_t got = once();
  if (got != want) {
    state.SkipWithError(("gave " + std::to_string(got) + ", not " + std::to_string(want)).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(once());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Corpus().size()));
}

// What every side gives: mode 0 and memcmp the first byte difference (or
// 0), mode 1 its tie-break, mode 2 and the walk without it 0.
int32_t Want(Copy copy, int32_t mode) {
  const std::string &a = Corpus(), &b = Other(copy);
  const auto *x = reinterpret_cast<const unsigned char *>(a.data());
  const auto *y = reinterpret_cast<const unsigned char *>(b.data());
  if (mode == 0) {
    const size_t d =
        static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
    return d == a.size() ? 0 : static_cast<signed char>(x[d]) - static_cast<signed char>(y[d]);
  }
  return peer::CharCompare(x, a.size(), y, b.size(), peer::TieBreakOf(mode));
}

void RegisterPlugin(Copy copy, int32_t mode) {
  const std::string name =
      std::string("Q_StrComp/plugin/") + Named(copy) + "/" + std::to_string(mode);
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State &state) {
    static const HostString text = Keep(Corpus());
    PreparedCall call{
        MethodNamed("Q_StrComp"),
        {host::Argument::Str(text), host::Argument::Str(Handle(copy)), host::Argument::Int(mode)}};
    Run(state, Want(copy, mode), [&] { return call.Integer(); });
  })->Unit(benchmark::kMillisecond);
}

void RegisterPeer(Copy copy, const std::string &peerName, int32_t mode) {
  const std::string name = "Q_StrComp/" + peerName + "/" + Named(copy);
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State &state) {
    const std::string &a = Corpus(), &b = Other(copy);
    const auto *x = reinterpret_cast<const unsigned char *>(a.data());
    const auto *y = reinterpret_cast<const unsigned char *>(b.data());
    if (mode == 0) {
      // Its sign only: memcmp says no more.
      Run(state, Want(copy, 0) != 0, [&] { return memcmp(x, y, a.size()) != 0 ? 1 : 0; });
    } else {
      Run(state, Want(copy, mode),
          [&] { return peer::CharCompare(x, a.size(), y, b.size(), peer::TieBreakOf(mode)); });
    }
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterCompareBenchmarks() {
  // Mode 0 and memcmp stop at the first case difference: equal texts only.
  for (int32_t mode : {0, 1, 2}) RegisterPlugin(Copy::kEqual, mode);
  RegisterPeer(Copy::kEqual, "memcmp", 0);
  for (Copy copy : {Copy::kEqual, Copy::kCaseTurned}) {
    if (copy == Copy::kCaseTurned) {
      RegisterPlugin(copy, 1);
      RegisterPlugin(copy, 2);
    }
    RegisterPeer(copy, "walk-tiebreak", 1);
    RegisterPeer(copy, "walk", 2);
  }
}
