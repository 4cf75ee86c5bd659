// One short record at a time, as a BASIC program reads a file: each of the
// twenty methods called once per line of the dictionary (each line a host
// string, each call through the function pointer the plug-in registered,
// as the C function its declaration describes), against a plain peer
// (bench/record_peers.h) that gives the same answer, checked for every line
// before timing; each side's call goes through one std::function.  Both
// sides build their string results as host strings through the host's own
// "REALBuildString" and release them, so both pay the host's cost.  The
// field methods run with a one-byte and a two-byte separator on the
// dictionary's lines ('/' and " /") and on CSV-like lines, the same lines
// with every '/' made ',' (',' and ", ").
//
// One iteration is one pass over all lines; the report gives MB/s of the
// lines' bytes, ns per call (the counter "calls" is the number of lines) and
// the ratio of plug-in to peer.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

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

// The lines a row runs on: the dictionary's own, or the CSV-like ones.
enum Lines { kDictionary, kCsv };

const Records &GetRecords(Lines lines) {
  static Records sets[2];
  Records &r = sets[lines];
  if (r.lines.empty()) {
    for (std::string line : RecordLines()) {
      if (lines == kCsv) std::replace(line.begin(), line.end(), '/', ',');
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

// One call for line i, on either side.  The plug-in side calls the method
// through the function pointer it registered, as the C function its
// declaration describes (host::FunctionOf), the way compiled host code
// calls it; the peer is called the same way, one std::function each.
using CallOf = std::function<Answer(const Records &, size_t)>;

void Release(Answer a) { BenchHost().Release(a.string); }

template <typename R, typename... A>
using FunctionPointer = R (*)(A...);

// The registered method `name` as the C function R(A...).
template <typename R, typename... A>
FunctionPointer<R, A...> Function(const std::string &name) {
  FunctionPointer<R, A...> f = host::FunctionOf<R, A...>(*MethodNamed(name));
  if (!f) {
    fprintf(stderr, "qp_bench: %s is declared otherwise than the benchmark calls it\n",
            name.c_str());
    exit(1);
  }
  return f;
}

// What a row's answers are, as its check compares them.
enum AnswerKind { kInteger, kString };

// Whether a side's run first checks every line's answers against the peer.
enum Checked { kCheckAnswers, kTimeOnly };

void Register(const std::string &label, Lines lines, CallOf plugin, CallOf peer,
              AnswerKind answers) {
  auto finish = [](benchmark::State &state, const Records &r) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * r.bytes);
    state.counters["calls"] = static_cast<double>(r.lines.size());
  };
  // Each line's answers checked once; Google Benchmark calls the function
  // again for each repetition and each trial count.
  auto check = [=](const Records &r) -> const std::string & {
    static std::map<std::string, std::string> made;
    auto [slot, fresh] = made.try_emplace(label);
    std::string &error = slot->second;
    for (size_t i = 0; fresh && i < r.lines.size() && error.empty(); i++) {
      Answer got = plugin(r, i), want = peer(r, i);
      bool same = answers == kString ? (got.string == nullptr) == (want.string == nullptr) &&
                                           Of(got.string) == Of(want.string)
                                     : got.number == want.number;
      Release(got);
      Release(want);
      if (!same) error = "another answer for line " + std::to_string(i + 1);
    }
    return error;
  };
  auto timed = [=](const CallOf &call, Checked checked) {
    return [=](benchmark::State &state) {
      const Records &r = GetRecords(lines);
      if (checked == kCheckAnswers && !check(r).empty())
        return state.SkipWithError(check(r).c_str());
      const size_t n = r.lines.size();
      for (auto _ : state) {
        for (size_t i = 0; i < n; i++) {
          Answer a = call(r, i);
          benchmark::DoNotOptimize(a.number);
          Release(a);
        }
      }
      finish(state, r);
    };
  };
  benchmark::RegisterBenchmark(("Record/" + label + "/plugin").c_str(),
                               timed(plugin, kCheckAnswers))
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Record/" + label + "/peer").c_str(), timed(peer, kTimeOnly))
      ->Unit(benchmark::kMillisecond);
}

// The host's own share of a string result: a host string of the first 16
// bytes of each line made through REALBuildString and released, nothing
// else.  Both sides of every string row pay this per call.
void HostStringFloor(benchmark::State &state) {
  const Records &r = GetRecords(kDictionary);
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

// The plug-in side's own share of every call: the plug-in's Q_InStrB with
// start 0, which reads its two arguments and answers 0 at once, called as
// the rows above call their methods.  The peers, plain C++ functions, pay
// the same harness but not the call into the plug-in.
void HostCallFloor(benchmark::State &state) {
  const Records &r = GetRecords(kDictionary);
  static const auto instr = Function<int32_t, int32_t, HostString, HostString>("Q_InStrB");
  static const HostString slash = Keep("/");
  const CallOf call = [](const Records &r, size_t i) { return Int(instr(0, r.lines[i], slash)); };
  for (auto _ : state) {
    for (size_t i = 0; i < r.lines.size(); i++) benchmark::DoNotOptimize(call(r, i).number);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * r.bytes);
  state.counters["calls"] = static_cast<double>(r.lines.size());
}

// Each line of the dictionary with the letters that begin a character made
// uppercase: a text equal to the line but for letter case.
const std::vector<HostString> &UpperLines() {
  static const std::vector<HostString> lines = [] {
    std::vector<HostString> made;
    for (HostString line : GetRecords(kDictionary).lines) {
      std::string t(Of(line));
      for (size_t p = 0; p < t.size(); p += peer::Width(t, p)) {
        if (t[p] >= 'a' && t[p] <= 'z') t[p] = static_cast<char>(t[p] - 'a' + 'A');
      }
      made.push_back(Keep(t));
    }
    return made;
  }();
  return lines;
}

int32_t Half(const Records &r, size_t i) { return static_cast<int32_t>(Of(r.lines[i]).size() / 2); }

}  // namespace

void RegisterRecordBenchmarks() {
  using R = const Records &;
  using S = HostString;
  static const S slash = Keep("/"), doubled = Keep("//"), no = Keep("\x82\xcc");
  const Text kNo = "\x82\xcc";
  // The plug-in side of a row: `name` called with the line's arguments.
  auto search = [](const char *name, S key) -> CallOf {
    auto f = Function<int32_t, int32_t, S, S>(name);
    return [=](R r, size_t i) { return Int(f(1, r.lines[i], key)); };
  };
  benchmark::RegisterBenchmark("Record/host-string/floor", HostStringFloor)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Record/host-call/floor", HostCallFloor)
      ->Unit(benchmark::kMillisecond);
  // clang-format off
  Register("Q_InStrB/slash", kDictionary, search("Q_InStrB", slash),
           [](R r, size_t i) { return Int(peer::InStrB(Of(r.lines[i]), "/")); }, kInteger);
  Register("Q_InStrComp/no", kDictionary, search("Q_InStrComp", no),
           [=](R r, size_t i) { return Int(peer::InStrChars(Of(r.lines[i]), kNo, peer::kExact)); },
           kInteger);
  Register("Q_InStr/slash", kDictionary, search("Q_InStr", slash),
           [](R r, size_t i) { return Int(peer::InStrChars(Of(r.lines[i]), "/", peer::kFolded)); },
           kInteger);
  Register("Q_InBackStrB/slash", kDictionary, search("Q_InBackStrB", slash),
           [](R r, size_t i) { return Int(peer::InBackStrB(Of(r.lines[i]), "/")); }, kInteger);
  Register("Q_InBackStrComp/no", kDictionary, search("Q_InBackStrComp", no),
           [=](R r, size_t i) {
             return Int(peer::InBackStrChars(Of(r.lines[i]), kNo, peer::kExact));
           },
           kInteger);
  Register("Q_InBackStr/slash", kDictionary, search("Q_InBackStr", slash),
           [](R r, size_t i) {
             return Int(peer::InBackStrChars(Of(r.lines[i]), "/", peer::kFolded));
           },
           kInteger);
  // clang-format on
  {
    auto f = Function<S, S, int32_t, int32_t>("Q_Mid");
    // clang-format off
    Register("Q_Mid/3-8", kDictionary,
             [=](R r, size_t i) { return Answer{0, f(r.lines[i], 3, 8)}; },
             [](R r, size_t i) { return Str(peer::Mid(Of(r.lines[i]), 3, 8)); }, kString);
    // clang-format on
  }
  auto replace = [](const char *name) -> CallOf {
    auto f = Function<S, S, S, S>(name);
    return [=](R r, size_t i) { return Answer{0, f(r.lines[i], slash, doubled)}; };
  };
  // clang-format off
  Register("Q_Replace/slash", kDictionary, replace("Q_Replace"),
           [](R r, size_t i) { return Str(peer::Replace(Of(r.lines[i]), "/", "//")); }, kString);
  Register("Q_ReplaceAll/slash", kDictionary, replace("Q_ReplaceAll"),
           [](R r, size_t i) { return Str(peer::ReplaceAll(Of(r.lines[i]), "/", "//")); }, kString);
  // clang-format on
  {
    auto f = Function<int32_t, S, S, int32_t>("Q_StrComp");
    auto next = [](R r, size_t i) { return r.lines[(i + 1) % r.lines.size()]; };
    // clang-format off
    Register("Q_StrComp/0", kDictionary,
             [=](R r, size_t i) { return Int(f(r.lines[i], next(r, i), 0)); },
             [=](R r, size_t i) {
               return Int(peer::StrCompBytes(Of(r.lines[i]), Of(next(r, i))));
             },
             kInteger);
    // clang-format on
    // Modes 1 and 2 against the next line, and against the line's copy
    // that differs from it in letter case alone.
    for (int32_t mode : {1, 2}) {
      const std::string m = std::to_string(mode);
      const peer::TieBreak tie = peer::TieBreakOf(mode);
      // clang-format off
      Register("Q_StrComp/" + m + "-next", kDictionary,
               [=](R r, size_t i) { return Int(f(r.lines[i], next(r, i), mode)); },
               [=](R r, size_t i) {
                 return Int(peer::StrCompChars(Of(r.lines[i]), Of(next(r, i)), tie));
               },
               kInteger);
      Register("Q_StrComp/" + m + "-upper", kDictionary,
               [=](R r, size_t i) { return Int(f(r.lines[i], UpperLines()[i], mode)); },
               [=](R r, size_t i) {
                 return Int(peer::StrCompChars(Of(r.lines[i]), Of(UpperLines()[i]), tie));
               },
               kInteger);
      // clang-format on
    }
  }
  {
    auto toBytes = Function<int32_t, S, int32_t>("Q_ToByteLength");
    auto toChars = Function<int32_t, S, int32_t>("Q_ToWordLength");
    // clang-format off
    Register("Q_ToByteLength/20", kDictionary,
             [=](R r, size_t i) { return Int(toBytes(r.lines[i], 20)); },
             [](R r, size_t i) { return Int(peer::ToByteLength(Of(r.lines[i]), 20)); }, kInteger);
    Register("Q_ToWordLength/half", kDictionary,
             [=](R r, size_t i) { return Int(toChars(r.lines[i], Half(r, i))); },
             [](R r, size_t i) { return Int(peer::ToWordLength(Of(r.lines[i]), Half(r, i))); },
             kInteger);
    // clang-format on
  }
  struct Set {
    const char *label;
    Lines lines;
    std::string sep;
  };
  static const S x = Keep("X");
  const auto nthField = Function<S, S, S, int32_t>("Q_NthField");
  const auto countFields = Function<int32_t, S, S>("Q_CountFields");
  const auto fieldTop = Function<int32_t, S, S, int32_t>("Q_FieldTop");
  const auto nthFieldTop = Function<int32_t, S, S, int32_t>("Q_NthFieldTop");
  const auto fieldNumber = Function<int32_t, S, S, int32_t>("Q_FieldNumber");
  const auto insertField = Function<S, S, S, int32_t, S>("Q_InsertField");
  const auto removeField = Function<S, S, S, int32_t>("Q_RemoveField");
  const auto changeField = Function<S, S, S, int32_t, S>("Q_ChangeField");
  for (const Set &set : {Set{"slash", kDictionary, "/"}, Set{"space-slash", kDictionary, " /"},
                         Set{"comma", kCsv, ","}, Set{"comma-space", kCsv, ", "}}) {
    const S sp = Keep(set.sep);
    const std::string sep = set.sep, label = set.label;
    const Lines lines = set.lines;
    // clang-format off
    Register("Q_NthField/" + label, lines,
             [=](R r, size_t i) { return Answer{0, nthField(r.lines[i], sp, 2)}; },
             [=](R r, size_t i) { return Str(peer::NthField(Of(r.lines[i]), sep, 2)); }, kString);
    Register("Q_CountFields/" + label, lines,
             [=](R r, size_t i) { return Int(countFields(r.lines[i], sp)); },
             [=](R r, size_t i) { return Int(peer::CountFields(Of(r.lines[i]), sep)); }, kInteger);
    Register("Q_FieldTop/" + label, lines,
             [=](R r, size_t i) { return Int(fieldTop(r.lines[i], sp, Half(r, i))); },
             [=](R r, size_t i) { return Int(peer::FieldTop(Of(r.lines[i]), sep, Half(r, i))); },
             kInteger);
    Register("Q_NthFieldTop/" + label, lines,
             [=](R r, size_t i) { return Int(nthFieldTop(r.lines[i], sp, 3)); },
             [=](R r, size_t i) { return Int(peer::NthFieldTop(Of(r.lines[i]), sep, 3)); },
             kInteger);
    Register("Q_FieldNumber/" + label, lines,
             [=](R r, size_t i) { return Int(fieldNumber(r.lines[i], sp, Half(r, i))); },
             [=](R r, size_t i) {
               return Int(peer::FieldNumber(Of(r.lines[i]), sep, Half(r, i)));
             },
             kInteger);
    Register("Q_InsertField/" + label, lines,
             [=](R r, size_t i) { return Answer{0, insertField(r.lines[i], sp, 2, x)}; },
             [=](R r, size_t i) { return Str(peer::InsertField(Of(r.lines[i]), sep, 2, "X")); },
             kString);
    Register("Q_RemoveField/" + label, lines,
             [=](R r, size_t i) { return Answer{0, removeField(r.lines[i], sp, 2)}; },
             [=](R r, size_t i) { return Str(peer::RemoveField(Of(r.lines[i]), sep, 2)); },
             kString);
    Register("Q_ChangeField/" + label, lines,
             [=](R r, size_t i) { return Answer{0, changeField(r.lines[i], sp, 2, x)}; },
             [=](R r, size_t i) { return Str(peer::ChangeField(Of(r.lines[i]), sep, 2, "X")); },
             kString);
    // clang-format on
  }
}
