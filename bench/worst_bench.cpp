// Inputs on which the work per candidate could grow with the pattern, at
// m = 64 B, 4 KiB and 32 KiB on one text: the report gives the time at
// 32 KiB over the time at 64 B for each method, and Q_InStrB against glibc
// memmem in the same run.  Every pattern is absent, so each call scans the
// whole text.
//
// - tail: the text "abab...", the pattern m bytes of it with the third byte
//   from its end made 'c': every window at an even offset agrees with the
//   pattern but for that one byte.
// - head: the same with the third byte from its start made 'c'.
// - horspool: a text of 'a' and the pattern a^k b a^(m-k-1), k = m / 2,
//   which passes Horspool's quick test at every window and shifts by 1.
//
// Each comes with the pattern in the text's letter case ("lower", every
// method) and in the other one ("upper", the methods that ignore case).
// The text is 16 MiB in the full run and 64 KiB in the smoke pass.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench/bench_host.h"
#include "bench/peers.h"

namespace {

enum Family { kTail, kHead, kHorspool };
const char *const kFamilyNames[] = {"tail", "head", "horspool"};

// The pattern's letters: in the text's case, or in the other one.
enum Letters { kLower, kUpper };
const char *const kLettersNames[] = {"lower", "upper"};

std::string Text(Family family, size_t n) {
  if (family == kHorspool) return std::string(n, 'a');
  std::string text(n, 'a');
  for (size_t i = 1; i < n; i += 2) text[i] = 'b';
  return text;
}

std::string Pattern(Family family, size_t m, Letters letters) {
  std::string key = Text(family, m);
  if (family == kHorspool)
    key[m / 2] = 'b';
  else
    key[family == kTail ? m - 3 : 2] = 'c';
  if (letters == kUpper) {
    for (char &c : key) c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

struct Input {
  std::string text, key;
  HostString textHandle, keyHandle;
};

const Input &GetInput(Family family, size_t n, size_t m, Letters letters) {
  static std::map<std::tuple<int, size_t, size_t, int>, Input> cache;
  Input &input = cache[{family, n, m, letters}];
  if (!input.textHandle) {
    static std::map<std::pair<int, size_t>, HostString> texts;
    HostString &text = texts[{family, n}];
    if (!text) text = Keep(Text(family, n));
    input.text = host::Host::Text(text);
    input.key = Pattern(family, m, letters);
    input.textHandle = text;
    input.keyHandle = Keep(input.key);
  }
  return input;
}

// With the pattern absent each method gives a fixed answer to its
// KeyArguments: 0, the text's length, 1 field, no field 2.
int64_t Expected(const std::string &method, const Input &in) {
  if (method.compare(0, 9, "Q_Replace") == 0) return static_cast<int64_t>(in.text.size());
  if (method == "Q_CountFields") return 1;
  if (method == "Q_NthField") return -1;
  return 0;
}

std::string Name(Family family, Letters letters, const std::string &who, size_t n, size_t m) {
  return std::string("Worst/") + kFamilyNames[family] + "/" + kLettersNames[letters] + "/" + who +
         "/" + std::to_string(n) + "/" + std::to_string(m);
}

void RegisterMethod(Family family, Letters letters, const std::string &method, size_t n, size_t m) {
  benchmark::RegisterBenchmark(Name(family, letters, method, n, m).c_str(),
                               [=](benchmark::State &state) {
    const Input &in = GetInput(family, n, m, letters);
    PreparedCall call{MethodNamed(method), KeyArguments(method, in.textHandle, in.keyHandle)};
    auto once = [&] { return call.Answer(); };
    if (once() != Expected(method, in)) return state.SkipWithError("another answer");
    for (auto _ : state) benchmark::DoNotOptimize(once());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
  })->Unit(benchmark::kMillisecond);
}

void RegisterMemmem(Family family, size_t n, size_t m) {
  benchmark::RegisterBenchmark(Name(family, kLower, "memmem", n, m).c_str(),
                               [=](benchmark::State &state) {
    const Input &in = GetInput(family, n, m, kLower);
    if (peer::Memmem(in.text, in.key) != -1) return state.SkipWithError("found");
    for (auto _ : state) benchmark::DoNotOptimize(peer::Memmem(in.text, in.key));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterWorstCaseBenchmarks() {
  const char *const exact[] = {"Q_InStrB", "Q_InStrComp", "Q_InBackStrB", "Q_InBackStrComp"};
  std::vector<const char *> folded = {"Q_InStr", "Q_InBackStr", "Q_Replace", "Q_ReplaceAll"};
  folded.push_back("Q_CountFields");
  folded.push_back("Q_NthField");
  for (size_t n : {size_t{64} << 10, size_t{16} << 20}) {
    for (Family family : {kTail, kHead, kHorspool}) {
      for (size_t m : {size_t{64}, size_t{4} << 10, size_t{32} << 10}) {
        if (m >= n) continue;
        RegisterMemmem(family, n, m);
        for (const char *method : exact) RegisterMethod(family, kLower, method, n, m);
        for (Letters letters : {kLower, kUpper}) {
          for (const char *method : folded) RegisterMethod(family, letters, method, n, m);
        }
      }
    }
  }
}
