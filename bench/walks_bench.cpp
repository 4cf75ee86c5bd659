// The walks over the whole corpus, each beside memchr of a byte that the
// text never holds over the same bytes: the speed at which they come from
// memory.  Counting and skipping characters (Q_ToWordLength,
// Q_ToByteLength, Q_Mid at the last character), the character position of
// a start taken from the end (Q_InBackStrComp from the first character),
// the position of an occurrence found at the far end of a search (40 bytes
// at the end forward, at the start backward; the byte searches beside
// them), and the field walk to the last field.  Throughput counts the bytes
// of the whole text.
#include <benchmark/benchmark.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/corpus.h"
#include "bench/peers.h"

namespace {

constexpr size_t kNeedle = 40;

// The corpus with a 40-byte needle (a line's start with kAbsentByte in its
// middle, so it occurs once) near its end and one near its start.
struct Texts {
  std::string text, last, first;
  int64_t lastAt, firstAt, chars;
  unsigned char absent;  // a byte value the text never holds, for memchr
  HostString handle, lastHandle, firstHandle;
};

const Texts &GetTexts() {
  static const Texts *texts = [] {
    auto *t = new Texts;
    const std::string &corpus = Corpus();
    size_t last, first;
    // The last line start that leaves room for the needle.
    size_t from = corpus.size() > 4 * kNeedle ? corpus.size() - 4 * kNeedle : 0;
    t->last = AbsentNeedle(kNeedle, corpus.rfind('\n', from), &last);
    t->first = AbsentNeedle(kNeedle, 0, &first);
    t->text = Planted(t->last, last);
    t->text.replace(first, kNeedle, t->first);
    t->lastAt = static_cast<int64_t>(last);
    t->firstAt = static_cast<int64_t>(first);
    t->chars = peer::CountChars(t->text, t->text.size());
    bool seen[256] = {};
    for (unsigned char b : t->text) seen[b] = true;
    t->absent = static_cast<unsigned char>(std::find(seen, seen + 256, false) - seen);
    t->handle = Keep(t->text);
    t->lastHandle = Keep(t->last);
    t->firstHandle = Keep(t->first);
    return t;
  }();
  return *texts;
}

void Time(benchmark::State &state, int64_t want, const std::function<int64_t()> &once) {
  const int64_t got = once();
  if (got != want) {
    state.SkipWithError(("gave " + std::to_string(got) + ", not " + std::to_string(want)).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(once());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(GetTexts().text.size()));
}

using host::Argument;

void Method(const std::string &label, const std::string &method,
            std::vector<Argument> (*args)(const Texts &), int64_t (*want)(const Texts &)) {
  benchmark::RegisterBenchmark(("Walk/" + label).c_str(), [=](benchmark::State &state) {
    const Texts &t = GetTexts();
    PreparedCall call{MethodNamed(method), args(t)};
    const bool integer = call.method->signature.result == host::Type::kInteger;
    Time(state, want(t), [&] { return integer ? call.Integer() : call.StringLength(); });
  })->Unit(benchmark::kMillisecond);
}

// The field count of the text divided by a one-byte separator, as the walk
// gives it: separators that begin a character.
int64_t Fields(const Texts &t, char sep) {
  int64_t count = 1;
  const auto *s = reinterpret_cast<const unsigned char *>(t.text.data());
  for (size_t p = 0; p < t.text.size(); p += peer::Lead(s[p]) ? 2 : 1) count += s[p] == sep;
  return count;
}

// The bytes of the last character that lie in the text (1 for a lone lead
// byte at the end).
int64_t LastCharBytes(const Texts &t) {
  const auto *s = reinterpret_cast<const unsigned char *>(t.text.data());
  size_t p = 0, last = 0;
  for (; p < t.text.size(); p += peer::Lead(s[p]) ? 2 : 1) last = p;
  return static_cast<int64_t>(std::min(p, t.text.size()) - last);
}

// Where the last field begins, 1-based.
int64_t LastFieldTop(const Texts &t, char sep) {
  const auto *s = reinterpret_cast<const unsigned char *>(t.text.data());
  int64_t top = 1;
  for (size_t p = 0; p < t.text.size(); p += peer::Lead(s[p]) ? 2 : 1)
    if (s[p] == sep) top = static_cast<int64_t>(p) + 2;
  return top;
}

}  // namespace

void RegisterWalkBenchmarks() {
  benchmark::RegisterBenchmark("Walk/memchr", [](benchmark::State &state) {
    const std::string &text = GetTexts().text;
    const unsigned char absent = GetTexts().absent;
    Time(state, -1, [&] {
      const void *at = memchr(text.data(), absent, text.size());
      return at ? static_cast<const char *>(at) - text.data() : -1;
    });
  })->Unit(benchmark::kMillisecond);
  using T = const Texts &;
  Method(
      "Q_ToWordLength", "Q_ToWordLength",
      [](T t) {
    return std::vector<Argument>{Argument::Str(t.handle),
                                 Argument::Int(static_cast<int32_t>(t.text.size()))};
      },
      [](T t) { return t.chars; });
  Method(
      "Q_ToByteLength", "Q_ToByteLength",
      [](T t) {
    return std::vector<Argument>{Argument::Str(t.handle),
                                 Argument::Int(static_cast<int32_t>(t.chars))};
      },
      [](T t) { return static_cast<int64_t>(t.text.size()); });
  Method(
      "Q_Mid/last", "Q_Mid",
      [](T t) {
    return std::vector<Argument>{Argument::Str(t.handle),
                                 Argument::Int(static_cast<int32_t>(t.chars)), Argument::Int(1)};
      },
      [](T t) { return LastCharBytes(t); });
  // From the start of the needle near the text's start back: the start's
  // offset is found from the end, and the needle right there is the answer.
  Method(
      "Q_InBackStrComp/first", "Q_InBackStrComp",
      [](T t) {
    const int64_t start = t.chars - peer::CountChars(t.text, static_cast<size_t>(t.firstAt));
    return std::vector<Argument>{Argument::Int(static_cast<int32_t>(start)),
                                 Argument::Str(t.handle), Argument::Str(t.firstHandle)};
      },
      [](T t) { return t.chars - peer::CountChars(t.text, static_cast<size_t>(t.firstAt)); });
  for (const char *method : {"Q_InStrB", "Q_InStrComp", "Q_InStr"}) {
    const bool bytes = method[strlen(method) - 1] == 'B';
    Method(
        std::string(method) + "/end", method,
        [](T t) {
      return std::vector<Argument>{Argument::Int(1), Argument::Str(t.handle),
                                   Argument::Str(t.lastHandle)};
        },
        bytes ? +[](T t) { return t.lastAt + 1; }
              : +[](T t) { return peer::CountChars(t.text, static_cast<size_t>(t.lastAt) + 1); });
  }
  for (const char *method : {"Q_InBackStrB", "Q_InBackStrComp", "Q_InBackStr"}) {
    const bool bytes = method[strlen(method) - 1] == 'B';
    Method(
        std::string(method) + "/start", method,
        [](T t) {
      return std::vector<Argument>{Argument::Int(1), Argument::Str(t.handle),
                                   Argument::Str(t.firstHandle)};
        },
        bytes
            ? +[](T t) { return static_cast<int64_t>(t.text.size()) - t.firstAt; }
            : +[](T t) { return t.chars - peer::CountChars(t.text, static_cast<size_t>(t.firstAt)); });
  }
  Method(
      "Q_CountFields/slash", "Q_CountFields",
      [](T t) {
    static const HostString slash = Keep("/");
    return std::vector<Argument>{Argument::Str(t.handle), Argument::Str(slash)};
      },
      [](T t) { return Fields(t, '/'); });
  Method(
      "Q_CountFields/line", "Q_CountFields",
      [](T t) {
    static const HostString line = Keep("\n");
    return std::vector<Argument>{Argument::Str(t.handle), Argument::Str(line)};
      },
      [](T t) { return Fields(t, '\n'); });
  Method(
      "Q_NthFieldTop/slash", "Q_NthFieldTop",
      [](T t) {
    static const HostString slash = Keep("/");
    return std::vector<Argument>{Argument::Str(t.handle), Argument::Str(slash),
                                 Argument::Int(INT32_MAX)};
      },
      [](T t) { return LastFieldTop(t, '/'); });
  Method(
      "Q_FieldNumber/slash", "Q_FieldNumber",
      [](T t) {
    static const HostString slash = Keep("/");
    return std::vector<Argument>{Argument::Str(t.handle), Argument::Str(slash),
                                 Argument::Int(static_cast<int32_t>(t.text.size()))};
      },
      [](T t) { return Fields(t, '/') - (t.text.back() == '/' ? 1 : 0); });
}
