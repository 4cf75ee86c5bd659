// Sixteen threads calling methods of both plug-ins at once, from the first
// call after loading: the first look-ups of the host entries race, and every
// call keeps to its own locals and heap blocks.  Each round loads fresh
// copies of the plug-in files, so that their entry caches start empty.
//
// The calls go through Methods found before the threads start and with the
// events not recorded, so the stand-in takes no lock between the threads:
// what orders their steps inside the plug-ins is the plug-ins' own doing,
// and a race on their caches is left for ThreadSanitizer to see.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/plugin_test.h"

namespace {

struct ThreadCase {
  const char *method;
  std::vector<Value> args;
  Value want;
};

const std::string Hello = "Hello World hello";

// The first calls bind "REALBuildString" (a piece, a field), then
// "StringGetCString" (the source unchanged), in each plug-in.
const std::vector<ThreadCase> &Cases() {
  static const std::vector<ThreadCase> cases = {
      {"Q_Mid",
       {S("a\x82\xA0"
          "b"),
        I(2), I(1)},
       S("\x82\xA0")},
      {"Q_NthField", {S("a,b,,c"), S(","), I(2)}, S("b")},
      {"Q_Replace", {S("abc"), S("z"), S("x")}, S("abc")},
      {"Q_InsertField", {S("a,b,c"), S(""), I(2), S("X")}, S("a,b,c")},
      {"Q_ReplaceAll", {S(Hello), S("lo"), S("LO!")}, S("HelLO! World helLO!")},
      {"Q_ChangeField", {S("a,b,c"), S(","), I(2), S("X")}, S("a,X,c")},
      {"Q_Replace", {S(Hello), S("WORLD"), S("-")}, S("Hello - hello")},
      {"Q_RemoveField", {S("1AND2and3"), S("and"), I(2)}, S("1AND3")},
      {"Q_InStr", {I(1), S(Hello), S("WORLD")}, I(7)},
      {"Q_InBackStr", {I(1), S(Hello), S("HELLO")}, I(5)},
      {"Q_CountFields", {S("a,b,,c"), S(",")}, I(4)},
      {"Q_FieldTop", {S("a::b::c"), S("::"), I(4)}, I(4)},
      {"Q_StrComp", {S("abc"), S("ABC"), I(1)}, I(-32)},
      {"Q_ToByteLength", {S("a\x82\xA0"), I(2)}, I(3)},
  };
  return cases;
}

constexpr int kThreads = 16;
constexpr int kRounds = 8;
constexpr int kCallsPerThread = 60;

TEST(Threads, SixteenThreadsCallBothPlugInsAtOnceFromTheFirstCall) {
  for (int round = 0; round < kRounds; round++) {
    host::Host host;
    host.SetRecording(false);
    std::vector<std::string> copies;  // kept while the round runs, for the sanitizers' reports
    for (const char *path : {QP_STRINGS_PLUGIN, QP_NTHFIELDS_PLUGIN}) {
      std::string error;
      copies.push_back(FreshCopy(path));
      ASSERT_NE(host.Load(copies.back(), &error), nullptr) << error;
    }
    std::vector<const host::Method *> methods;
    for (const ThreadCase &c : Cases()) {
      methods.push_back(host.Find(c.method));
      ASSERT_NE(methods.back(), nullptr) << c.method;
    }

    std::atomic<int> waiting{kThreads};
    std::vector<std::string> wrong(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
      threads.emplace_back([&, t] {
        // Every thread starts at once, each with another method first.
        waiting.fetch_sub(1);
        while (waiting.load() > 0) std::this_thread::yield();
        const size_t count = Cases().size();
        for (int i = 0; i < kCallsPerThread; i++) {
          size_t k = (static_cast<size_t>(t) + i) % count;
          const ThreadCase &c = Cases()[k];
          Value result;
          std::string error;
          if (!host.Call(*methods[k], c.args, &result, &error)) {
            wrong[t] = error;
            return;
          }
          if (!(result == c.want)) {
            wrong[t] = std::string(c.method) + " gave " + ::testing::PrintToString(result);
            return;
          }
        }
      });
    }
    for (std::thread &thread : threads) thread.join();
    for (const std::string &copy : copies) RemoveCopy(copy);
    for (int t = 0; t < kThreads; t++)
      EXPECT_EQ(wrong[t], "") << "round " << round << ", thread " << t;
  }
}

}  // namespace
