// One short record at a time, as a BASIC program reads a file: each of the
// twenty methods called once per line of the dictionary (each line a host
// string, every call through the stand-in's function pointers), against a
// plain peer (bench/record_peers.h) that gives the same answer, checked for
// every line before timing.  Both sides build their string results as host
// strings through the host's own "REALBuildString" and release them, so both
// pay the host's cost.  The field methods run with a one-byte and a two-byte
// separator on the dictionary's lines ('/' and " /") and on CSV-like lines,
// the same lines with every '/' made ',' (',' and ", ").
//
// One iteration is one pass over all lines; the report gives MB/s of the
// lines' bytes, ns per call (the counter "calls" is the number of lines) and
// the ratio of plug-in to peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/corpus.h"
#include "bench/record_peers.h"

namespace {

using peer::Text;

struct Records {
  std::vector<HostString> lines;
  int64_t bytes = 0;
};

const Records &GetRecords(bool csv) {
  static Records sets[2];
  Records &r = sets[csv];
  if (r.lines.empty()) {
    for (std::string line : RecordLines()) {
      if (csv) std::replace(line.begin(), line.end(), '/', ',');
      r.lines.push_back(Keep(line));
      r.bytes += static_cast<int64_t>(line.size());
    }
  }
  return r;
}

Text Of(HostString s) {
  return s ? Text(reinterpret_cast<const char *>(s->buffer + 1), static_cast<size_t>(s->length))
           : Text();
}

HostString Build(Text t) {
  static const auto build = reinterpret_cast<REALBuildStringEntry>(
      host::Host::EntryAddress(host::Entry::kREALBuildString));
  return build(t.data(), static_cast<int32_t>(t.size()));
}

HostString Build(const std::optional<Text> &t) { return t ? Build(*t) : nullptr; }

// What one call gave: an Integer, or a host string (null for none).
struct Answer {
  int32_t number;
  HostString string;
};

Answer Int(int32_t n) { return Answer{n, nullptr}; }
template <typename Bytes>
Answer Str(const Bytes &bytes) {
  return Answer{0, Build(bytes)};
}
Answer Str(const std::string &bytes) { return Answer{0, Build(Text(bytes))}; }

// Writes the arguments of the call for line i into `out` (room for four)
// and gives their count.  Made per call, as the peer reads its line per
// call: a prepared array of every call's arguments would stream megabytes
// past the caches on the plug-in's side alone.
using ArgumentsOf = std::function<size_t(const Records &, size_t, host::Argument *out)>;
using PeerOf = std::function<Answer(const Records &, size_t)>;

void Release(Answer a) { BenchHost().Release(a.string); }

void Register(const std::string &label, const std::string &method, bool csv, ArgumentsOf arguments,
              PeerOf peer) {
  auto finish = [](benchmark::State &state, const Records &r) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * r.bytes);
    state.counters["calls"] = static_cast<double>(r.lines.size());
  };
  // Each line's answers checked once; Google Benchmark calls the function
  // again for each repetition and each trial count.
  struct Prepared {
    const host::Method *method = nullptr;
    std::string error;
  };
  auto prepare = [=](const Records &r) -> const Prepared & {
    static std::map<std::string, Prepared> made;
    auto [slot, fresh] = made.try_emplace(label);
    Prepared &p = slot->second;
    if (!fresh) return p;
    p.method = MethodNamed(method);
    const bool string = p.method->signature.result == host::Type::kString;
    for (size_t i = 0; i < r.lines.size() && p.error.empty(); i++) {
      HostString s = nullptr;
      host::Argument args[4];
      const size_t count = arguments(r, i, args);
      int32_t number = BenchHost().CallPrepared(p.method, args, count, &s);
      Answer want = peer(r, i);
      bool same = string ? (s == nullptr) == (want.string == nullptr) && Of(s) == Of(want.string)
                         : number == want.number;
      BenchHost().Release(s);
      Release(want);
      if (!same) p.error = "another answer for line " + std::to_string(i + 1);
    }
    return p;
  };
  benchmark::RegisterBenchmark(("Record/" + label + "/plugin").c_str(),
                               [=](benchmark::State &state) {
    const Records &r = GetRecords(csv);
    const Prepared &p = prepare(r);
    if (!p.error.empty()) return state.SkipWithError(p.error.c_str());
    host::Host &host = BenchHost();
    const size_t n = r.lines.size();
    for (auto _ : state) {
      for (size_t i = 0; i < n; i++) {
        HostString s = nullptr;
        host::Argument args[4];
        const size_t count = arguments(r, i, args);
        benchmark::DoNotOptimize(host.CallPrepared(p.method, args, count, &s));
        host.Release(s);
      }
    }
    finish(state, r);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Record/" + label + "/peer").c_str(),
                               [=](benchmark::State &state) {
    const Records &r = GetRecords(csv);
    const size_t n = r.lines.size();
    for (auto _ : state) {
      for (size_t i = 0; i < n; i++) {
        Answer a = peer(r, i);
        benchmark::DoNotOptimize(a.number);
        Release(a);
      }
    }
    finish(state, r);
  })->Unit(benchmark::kMillisecond);
}

// The host's own share of a string result: a host string of the first 16
// bytes of each line made through REALBuildString and released, nothing
// else.  Both sides of every string row pay this per call.
void HostStringFloor(benchmark::State &state) {
  const Records &r = GetRecords(false);
  for (auto _ : state) {
    for (HostString line : r.lines) {
      Text t = Of(line);
      HostString s = Build(t.substr(0, 16));
      benchmark::DoNotOptimize(s);
      BenchHost().Release(s);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * r.bytes);
  state.counters["calls"] = static_cast<double>(r.lines.size());
}

// The host's own share of every call: the plug-in's Q_InStrB with start 0,
// which reads its two arguments and answers 0 at once, once per line
// through the same dispatch as the rows above.  The peers, plain C++
// functions, pay none of it.
void HostCallFloor(benchmark::State &state) {
  const Records &r = GetRecords(false);
  const host::Method *method = MethodNamed("Q_InStrB");
  static const HostString slash = Keep("/");
  host::Host &host = BenchHost();
  for (auto _ : state) {
    for (HostString line : r.lines) {
      const host::Argument args[3] = {host::Argument::Int(0), host::Argument::Str(line),
                                      host::Argument::Str(slash)};
      benchmark::DoNotOptimize(host.CallPrepared(method, args, 3, nullptr));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * r.bytes);
  state.counters["calls"] = static_cast<double>(r.lines.size());
}

int32_t Half(const Records &r, size_t i) { return static_cast<int32_t>(Of(r.lines[i]).size() / 2); }

}  // namespace

void RegisterRecordBenchmarks() {
  using host::Argument;
  using R = const Records &;
  static const HostString slash = Keep("/"), doubled = Keep("//"), no = Keep("\x82\xcc");
  const Text kNo = "\x82\xcc";
  auto search = [](HostString key) {
    return [=](R r, size_t i, Argument *a) {
      a[0] = Argument::Int(1), a[1] = Argument::Str(r.lines[i]), a[2] = Argument::Str(key);
      return size_t{3};
    };
  };
  benchmark::RegisterBenchmark("Record/host-string/floor", HostStringFloor)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Record/host-call/floor", HostCallFloor)
      ->Unit(benchmark::kMillisecond);
  Register("Q_InStrB/slash", "Q_InStrB", false, search(slash),
           [](R r, size_t i) { return Int(peer::InStrB(Of(r.lines[i]), "/")); });
  Register("Q_InStrComp/no", "Q_InStrComp", false, search(no),
           [=](R r, size_t i) { return Int(peer::InStrChars(Of(r.lines[i]), kNo, false)); });
  Register("Q_InStr/slash", "Q_InStr", false, search(slash),
           [](R r, size_t i) { return Int(peer::InStrChars(Of(r.lines[i]), "/", true)); });
  Register("Q_InBackStrB/slash", "Q_InBackStrB", false, search(slash),
           [](R r, size_t i) { return Int(peer::InBackStrB(Of(r.lines[i]), "/")); });
  Register("Q_InBackStrComp/no", "Q_InBackStrComp", false, search(no),
           [=](R r, size_t i) { return Int(peer::InBackStrChars(Of(r.lines[i]), kNo, false)); });
  Register("Q_InBackStr/slash", "Q_InBackStr", false, search(slash),
           [](R r, size_t i) { return Int(peer::InBackStrChars(Of(r.lines[i]), "/", true)); });
  Register("Q_Mid/3-8", "Q_Mid", false,
           [](R r, size_t i, Argument *a) {
             a[0] = Argument::Str(r.lines[i]), a[1] = Argument::Int(3), a[2] = Argument::Int(8);
             return size_t{3};
           },
           [](R r, size_t i) { return Str(peer::Mid(Of(r.lines[i]), 3, 8)); });
  auto replace = [](R r, size_t i, Argument *a) {
    a[0] = Argument::Str(r.lines[i]), a[1] = Argument::Str(slash), a[2] = Argument::Str(doubled);
    return size_t{3};
  };
  Register("Q_Replace/slash", "Q_Replace", false, replace,
           [](R r, size_t i) { return Str(peer::Replace(Of(r.lines[i]), "/", "//")); });
  Register("Q_ReplaceAll/slash", "Q_ReplaceAll", false, replace,
           [](R r, size_t i) { return Str(peer::ReplaceAll(Of(r.lines[i]), "/", "//")); });
  Register("Q_StrComp/0", "Q_StrComp", false,
           [](R r, size_t i, Argument *a) {
             a[0] = Argument::Str(r.lines[i]);
             a[1] = Argument::Str(r.lines[(i + 1) % r.lines.size()]);
             a[2] = Argument::Int(0);
             return size_t{3};
           },
           [](R r, size_t i) {
             return Int(peer::StrCompBytes(Of(r.lines[i]), Of(r.lines[(i + 1) % r.lines.size()])));
           });
  Register("Q_ToByteLength/20", "Q_ToByteLength", false,
           [](R r, size_t i, Argument *a) {
             a[0] = Argument::Str(r.lines[i]), a[1] = Argument::Int(20);
             return size_t{2};
           },
           [](R r, size_t i) { return Int(peer::ToByteLength(Of(r.lines[i]), 20)); });
  Register("Q_ToWordLength/half", "Q_ToWordLength", false,
           [](R r, size_t i, Argument *a) {
             a[0] = Argument::Str(r.lines[i]), a[1] = Argument::Int(Half(r, i));
             return size_t{2};
           },
           [](R r, size_t i) { return Int(peer::ToWordLength(Of(r.lines[i]), Half(r, i))); });
  struct Set {
    const char *label;
    bool csv;
    std::string sep;
  };
  static const HostString x = Keep("X");
  for (const Set &set : {Set{"slash", false, "/"}, Set{"space-slash", false, " /"},
                         Set{"comma", true, ","}, Set{"comma-space", true, ", "}}) {
    const HostString sepHandle = Keep(set.sep);
    const std::string sep = set.sep, label = set.label;
    // The line and the separator, then what `more` writes after them.
    auto args = [=](std::function<size_t(R, size_t, Argument *)> more) {
      return [=](R r, size_t i, Argument *a) {
        a[0] = Argument::Str(r.lines[i]), a[1] = Argument::Str(sepHandle);
        return 2 + more(r, i, a + 2);
      };
    };
    auto number = [](int32_t k) {
      return [=](R, size_t, Argument *a) {
        a[0] = Argument::Int(k);
        return size_t{1};
      };
    };
    auto half = [](R r, size_t i, Argument *a) {
      a[0] = Argument::Int(Half(r, i));
      return size_t{1};
    };
    auto valued = [](R, size_t, Argument *a) {
      a[0] = Argument::Int(2), a[1] = Argument::Str(x);
      return size_t{2};
    };
    Register("Q_NthField/" + label, "Q_NthField", set.csv, args(number(2)),
             [=](R r, size_t i) { return Str(peer::NthField(Of(r.lines[i]), sep, 2)); });
    Register("Q_CountFields/" + label, "Q_CountFields", set.csv,
             args([](R, size_t, Argument *) { return size_t{0}; }),
             [=](R r, size_t i) { return Int(peer::CountFields(Of(r.lines[i]), sep)); });
    Register("Q_FieldTop/" + label, "Q_FieldTop", set.csv, args(half),
             [=](R r, size_t i) { return Int(peer::FieldTop(Of(r.lines[i]), sep, Half(r, i))); });
    Register("Q_NthFieldTop/" + label, "Q_NthFieldTop", set.csv, args(number(3)),
             [=](R r, size_t i) { return Int(peer::NthFieldTop(Of(r.lines[i]), sep, 3)); });
    Register("Q_FieldNumber/" + label, "Q_FieldNumber", set.csv, args(half),
             [=](R r, size_t i) { return Int(peer::FieldNumber(Of(r.lines[i]), sep, Half(r, i))); });
    Register("Q_InsertField/" + label, "Q_InsertField", set.csv, args(valued),
             [=](R r, size_t i) { return Str(peer::InsertField(Of(r.lines[i]), sep, 2, "X")); });
    Register("Q_RemoveField/" + label, "Q_RemoveField", set.csv, args(number(2)),
             [=](R r, size_t i) { return Str(peer::RemoveField(Of(r.lines[i]), sep, 2)); });
    Register("Q_ChangeField/" + label, "Q_ChangeField", set.csv, args(valued),
             [=](R r, size_t i) { return Str(peer::ChangeField(Of(r.lines[i]), sep, 2, "X")); });
  }
}
