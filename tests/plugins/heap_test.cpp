// The plug-ins' heap use, through the test heap: every request each method
// makes, every one of them failing in turn, and the blocks left behind.
//
// A result of up to kLocalResultBytes is assembled on the method's stack and
// asks for nothing, so such a call answers alike whatever the heap does;
// each case beyond it lists the requests that remain.
//
// A method that cannot get memory answers as when there is nothing to do: a
// search as not found, a building method with the source unchanged (asked
// for with "StringGetCString", then built with "REALBuildString"), a field
// walk as when the separator does not occur.  Whatever happens, every block
// the plug-in took is freed before the call returns, and after a failed
// request it asks for no more.
#include <initializer_list>
#include <string>
#include <vector>

#include "frame/result_buffer.h"
#include "host/test_allocator.h"
#include "tests/support/plugin_test.h"

namespace {

using host::TestHeapCounts;

// One call, the requests it makes when every one is granted, and its answers.
struct HeapCase {
  const char *method;
  std::vector<Value> args;
  // clang-format off
  Value answer;                // every request granted
  std::vector<size_t> sizes;   // the bytes of each request, in order
  Value failed;                // any one request failing
  bool unchanged = false;      // `failed` is the source built through "StringGetCString"
};
// clang-format on

std::string Describe(const HeapCase &c) { return host::Describe(c.method, c.args); }

// A request for 0 bytes may be sent on as one for 1, so that a null answer
// always means an exhausted heap.
bool SameSizes(const std::vector<size_t> &asked, const std::vector<size_t> &want) {
  if (asked.size() != want.size()) return false;
  for (size_t i = 0; i < want.size(); i++)
    if (asked[i] != want[i] && !(want[i] == 0 && asked[i] == 1)) return false;
  return true;
}

std::string Sizes(const std::vector<size_t> &sizes) {
  std::string text;
  for (size_t s : sizes) text += (text.empty() ? "" : " ") + std::to_string(s);
  return "{" + text + "}";
}

class Heap : public FreshHostTest {
 protected:
  void SetUp() override {
    for (const char *path : kPlugins) {
      const host::Plugin *plugin = LoadFresh(path);
      ASSERT_NE(plugin, nullptr);
      std::string error;
      ASSERT_TRUE(host::RouteHeapToTestHeap(plugin->library, &error)) << error;
    }
  }
  void TearDown() override { host::ResetTestHeap(); }

  // Calls with the test heap planned as given; the counts and events of
  // that one call.
  Value Run(const HeapCase &c, int64_t failAt, bool nullForZeroBytes = false) {
    host::ResetTestHeap(failAt, nullForZeroBytes);
    liveBefore_ = host::TestHeapNow().live;
    host_.ClearEvents();
    Value result = Call(c.method, c.args);
    counts_ = host::TestHeapNow();
    return result;
  }

  // Nothing that the call took left on the heap, nothing freed that the
  // plug-in did not take.
  void ExpectClean(const std::string &what) {
    EXPECT_EQ(counts_.live - liveBefore_, 0) << what << ": blocks left";
    EXPECT_EQ(counts_.strayFrees, 0) << what << ": frees of blocks not taken";
  }

  void ExpectBuiltUnchanged(const HeapCase &c, const std::string &what) {
    const Value &source = c.args[0];
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u) << what;
    EXPECT_EQ(calls[0].name, "StringGetCString") << what;
    EXPECT_EQ(calls[0].nullAddress, source.kind == Value::kNull) << what;
    EXPECT_EQ(calls[1].name, "REALBuildString") << what;
    EXPECT_EQ(calls[1].number, static_cast<int32_t>(source.bytes.size())) << what;
    EXPECT_EQ(calls[1].bytes, source.bytes) << what;
  }

  // The call as given, then with each of its requests failing in turn; a
  // call that asks for nothing, with the heap refusing every request.
  void Check(const std::vector<HeapCase> &cases) {
    for (const HeapCase &c : cases) {
      std::string what = Describe(c);
      EXPECT_EQ(Run(c, host::kFailNone), c.answer) << what;
      EXPECT_TRUE(SameSizes(counts_.sizes, c.sizes))
          << what << " asked for " << Sizes(counts_.sizes) << ", not " << Sizes(c.sizes);
      ExpectClean(what);
      if (c.sizes.empty()) {
        EXPECT_EQ(Run(c, 1), c.answer) << what << " with the heap refusing";
        EXPECT_EQ(counts_.requests, 0) << what << " with the heap refusing";
      }
      for (int64_t n = 1; n <= static_cast<int64_t>(c.sizes.size()); n++) {
        std::string failing = what + " with request " + std::to_string(n) + " failing";
        EXPECT_EQ(Run(c, n), c.failed) << failing;
        EXPECT_EQ(counts_.failed, 1) << failing;
        EXPECT_EQ(counts_.requests, n) << failing << ": asked again after a failure";
        ExpectClean(failing);
        if (c.unchanged) ExpectBuiltUnchanged(c, failing);
      }
    }
  }

  static constexpr const char *kPlugins[] = {QP_STRINGS_PLUGIN, QP_NTHFIELDS_PLUGIN};
  TestHeapCounts counts_;
  int64_t liveBefore_ = 0;
};

const std::string Hello = "Hello World hello";

// Enough bytes to take a result past the method's own storage.
const std::string Pad(kLocalResultBytes + 76, 'p');  // 1100 bytes

// A folded pattern or separator of up to 64 bytes is prepared inside the
// table and asks for nothing; a longer one is copied to the heap.
const std::string Long = std::string(60, '-') + "Hello";  // 65 bytes
const std::string LongHello = Long + " World " + Long;

TEST_F(Heap, FoldedSearchesAnswerNotFoundWithoutTheirPatternCopy) {
  Check({
      {"Q_InStr", {I(1), S(Hello), S("WORLD")}, I(7), {}, I(7)},
      {"Q_InStr", {I(2), S("a\x82\xA0"), S("\x82\xA0")}, I(2), {}, I(2)},
      {"Q_InStr", {I(1), S(Hello), S("xyz")}, I(0), {}, I(0)},
      {"Q_InStr", {I(99), S(Hello), S("h")}, I(0), {}, I(0)},
      {"Q_InBackStr", {I(1), S(Hello), S("HELLO")}, I(5), {}, I(5)},
      {"Q_InBackStr", {I(6), N, S("ab")}, I(0), {}, I(0)},
      {"Q_InStr", {I(2), S(LongHello), S(Long)}, I(73), {65}, I(0)},
      {"Q_InBackStr", {I(1), S(LongHello), S(Long)}, I(65), {65}, I(0)},
  });
}

TEST_F(Heap, ReplaceGivesTheSourceUnchangedWhenAnyRequestFails) {
  const std::string p1023(kLocalResultBytes - 1, 'p');
  Check({
      // clang-format off
      // Results of up to kLocalResultBytes ask for nothing.
      {"Q_Replace", {S(Hello), S("lo"), S("LO!")}, S("HelLO! World hello"), {},
       S("HelLO! World hello")},
      {"Q_Replace", {S("a\x82\xA0" "b"), S("\x82\xA0"), S("--")}, S("a--b"), {}, S("a--b")},
      {"Q_Replace", {S("abc"), S("ABC"), S("")}, S(""), {}, S("")},  // 0 bytes
      {"Q_Replace", {S("abc"), S("z"), S("x")}, S("abc"), {}, S("abc")},
      {"Q_Replace", {S(p1023 + "b"), S("b"), S("c")}, S(p1023 + "c"), {}, S(p1023 + "c")},
      // One request of exactly the result's size beyond.
      {"Q_Replace", {S(p1023 + "b"), S("b"), S("cd")}, S(p1023 + "cd"), {1025}, S(p1023 + "b"),
       true},
      {"Q_Replace", {S(Pad + Hello), S("lo"), S("LO!")}, S(Pad + "HelLO! World hello"), {1118},
       S(Pad + Hello), true},
      {"Q_Replace", {S(LongHello), S(Long), S("x")}, S("x World " + Long), {65}, S(LongHello),
       true},
      {"Q_Replace", {S(Pad + LongHello), S(Long), S("x")}, S(Pad + "x World " + Long), {65, 1173},
       S(Pad + LongHello), true},
  });
  // clang-format on
}

std::string Repeat(const std::string &piece, int times) {
  std::string text;
  for (int i = 0; i < times; i++) text += piece;
  return text;
}

// The requests of a ReplaceAll of "B" by 4096 bytes: the sixteen steps of
// 4096 up to 64 KiB, then `beyond`.
std::vector<size_t> GrowthPast64KiB(std::initializer_list<size_t> beyond) {
  std::vector<size_t> sizes;
  for (size_t capacity = 4096; capacity <= 65536; capacity += 4096) sizes.push_back(capacity);
  sizes.insert(sizes.end(), beyond);
  return sizes;
}

TEST_F(Heap, ReplaceAllGivesTheSourceUnchangedWhenAnyGrowthFails) {
  const std::string b2000 = "b" + std::string(2000, 'z');
  const std::string b25(25, 'b'), x4096(4096, 'x'), z40000(40000, 'z');
  const std::string b16z40000 = std::string(16, 'b') + z40000, slash25(25, '/');
  // The capacity grows as its comment in q_replace.cpp says; a capacity of
  // up to kLocalResultBytes (the first 1024) is the method's own storage.
  // clang-format off
  Check({
      {"Q_ReplaceAll", {S(Hello), S("lo"), S("LO!")}, S("HelLO! World helLO!"), {},
       S("HelLO! World helLO!")},
      // Growth in the loop: 1024, then 2048 for the fourth 300 bytes, the
      // first 900 taken over from the method's storage.
      {"Q_ReplaceAll", {S("bbbbb"), S("B"), S(std::string(300, 'x'))}, S(std::string(1500, 'x')),
       {2048}, S("bbbbb"), true},
      // Growth for the rest after the last occurrence: 1024 + 2000.
      {"Q_ReplaceAll", {S(b2000), S("b"), S("x")}, S("x" + std::string(2000, 'z')), {3024},
       S(b2000), true},
      // One need of 3500 bytes, then 10 bytes with no room left.
      {"Q_ReplaceAll", {S("b0123456789"), S("b"), S(std::string(3500, 'x'))},
       S(std::string(3500, 'x') + "0123456789"), {3500, 4524}, S("b0123456789"), true},
      // From 64 KiB on the capacity grows by half of itself when that is more
      // than the need: 16 steps of 4096 to 65536, then 98304 and 147456.
      {"Q_ReplaceAll", {S(b25), S("B"), S(x4096)}, S(Repeat(x4096, 25)),
       GrowthPast64KiB({98304, 147456}), S(b25), true},
      // The same for a key that is no letter, whose occurrences come a block
      // of 64 bytes at a time.
      {"Q_ReplaceAll", {S(slash25), S("/"), S(x4096)}, S(Repeat(x4096, 25)),
       GrowthPast64KiB({98304, 147456}), S(slash25), true},
      // ... and by the need when that is more: 65536, then 40000 for the rest.
      {"Q_ReplaceAll", {S(b16z40000), S("B"), S(x4096)}, S(Repeat(x4096, 16) + z40000),
       GrowthPast64KiB({65536 + 40000}), S(b16z40000), true},
      // No occurrence: a copy built through the buffer.
      {"Q_ReplaceAll", {S("abc"), S("z"), S("x")}, S("abc"), {}, S("abc")},
      {"Q_ReplaceAll", {S(Pad), S("z"), S("x")}, S(Pad), {1100}, S(Pad), true},
      {"Q_ReplaceAll", {S(LongHello), S(Long), S("x")}, S("x World x"), {65}, S(LongHello), true},
      // Nothing ever written: no buffer at all.
      {"Q_ReplaceAll", {S("abcabc"), S("ABC"), S("")}, S(""), {}, S("")},
  });
  // clang-format on
}

TEST_F(Heap, MethodsThatNeedNoMemoryAskForNone) {
  // Exact searches, pieces, comparisons and lengths, and every early answer
  // before a pattern is prepared.
  Check({
      {"Q_InStrB", {I(1), S(Hello), S("World")}, I(7), {}, I(7)},
      {"Q_InStrComp", {I(1), S(Hello), S("World")}, I(7), {}, I(7)},
      {"Q_InBackStrB", {I(1), S(Hello), S("World")}, I(11), {}, I(11)},
      {"Q_InBackStrComp", {I(1), S(Hello), S("World")}, I(11), {}, I(11)},
      {"Q_Mid", {S(Hello), I(7), I(5)}, S("World"), {}, S("World")},
      {"Q_StrComp", {S("abc"), S("ABC"), I(1)}, I(-32), {}, I(-32)},
      {"Q_ToByteLength", {S("a\x82\xA0"), I(2)}, I(3), {}, I(3)},
      {"Q_ToWordLength", {S("a\x82\xA0"), I(3)}, I(2), {}, I(2)},
      {"Q_InStr", {I(0), S(Hello), S("h")}, I(0), {}, I(0)},
      {"Q_InStr", {I(1), S(Hello), N}, I(0), {}, I(0)},
      {"Q_InBackStr", {I(-1), S(Hello), S("h")}, I(0), {}, I(0)},
      {"Q_Replace", {S(""), S("a"), S("x")}, S(""), {}, S("")},
      {"Q_Replace", {S("abc"), N, S("x")}, S("abc"), {}, S("abc")},
      {"Q_ReplaceAll", {N, S("a"), S("x")}, S(""), {}, S("")},
      {"Q_ReplaceAll", {S("abc"), S(""), S("x")}, S("abc"), {}, S("abc")},
  });
}

TEST_F(Heap, FieldWalksAnswerAsIfTheSeparatorDidNotOccur) {
  // Without the separator's copy the source is one field.
  const std::string fields = "a" + Long + "b" + Long + Long + "c";
  Check({
      {"Q_NthField", {S(fields), S(Long), I(2)}, S("b"), {65}, N},
      {"Q_NthField", {S(fields), S(Long), I(1)}, S("a"), {65}, S(fields)},
      {"Q_CountFields", {S(fields), S(Long)}, I(4), {65}, I(1)},
      {"Q_FieldTop", {S(fields), S(Long), I(67)}, I(67), {65}, I(1)},
      {"Q_NthFieldTop", {S(fields), S(Long), I(2)}, I(67), {65}, I(1)},
      {"Q_FieldNumber", {S(fields), S(Long), I(198)}, I(4), {65}, I(1)},
      {"Q_NthField", {S("a,b,,c"), S(","), I(2)}, S("b"), {}, S("b")},
      {"Q_NthField", {S("a,b,,c"), S(","), I(1)}, S("a"), {}, S("a")},
      {"Q_NthField", {S("a,b,,c"), S(","), I(-1)}, S("a"), {}, S("a")},
      {"Q_NthField", {S("1and2AND3"), S("AnD"), I(3)}, S("3"), {}, S("3")},
      {"Q_CountFields", {S("a,b,,c"), S(",")}, I(4), {}, I(4)},
      {"Q_CountFields", {N, S(",")}, I(1), {}, I(1)},
      {"Q_FieldTop", {S("a::b::c"), S("::"), I(4)}, I(4), {}, I(4)},
      {"Q_FieldTop", {S("a::b::c"), S("::"), I(-1)}, I(1), {}, I(1)},
      {"Q_NthFieldTop", {S("a,b,c"), S(","), I(2)}, I(3), {}, I(3)},
      {"Q_NthFieldTop", {S("a,b,c"), S(","), I(10)}, I(5), {}, I(5)},
      {"Q_FieldNumber", {S("a::b::c"), S("::"), I(7)}, I(3), {}, I(3)},
  });
}

TEST_F(Heap, FieldWalksAskForNothingBeforeTheirRangeChecks) {
  Check({
      {"Q_NthField", {S("a,b"), S(""), I(1)}, N, {}, N},
      {"Q_NthField", {S("a,b"), S(","), I(0)}, N, {}, N},
      {"Q_CountFields", {S("a,b"), N}, I(0), {}, I(0)},
      {"Q_FieldTop", {S("a::b::c"), S("::"), I(8)}, I(0), {}, I(0)},
      {"Q_FieldNumber", {S("a::b::c"), S("::"), I(8)}, I(0), {}, I(0)},
      {"Q_NthFieldTop", {S("a,b"), S(""), I(2)}, I(0), {}, I(0)},
  });
}

TEST_F(Heap, FieldEditsOfShortRecordsAskForNothing) {
  const Value abc = S("a,b,c");
  // clang-format off
  Check({
      {"Q_InsertField", {abc, S(","), I(2), S("X")}, S("a,X,b,c"), {}, S("a,X,b,c")},
      {"Q_InsertField", {N, S(","), I(1), S("X")}, S("X,"), {}, S("X,")},
      {"Q_InsertField", {S("a,b"), S(","), I(4), S("X")}, S("a,b,,X"), {}, S("a,b,,X")},
      {"Q_ChangeField", {S("a"), S(","), I(3), S("")}, S("a,,"), {}, S("a,,")},
      {"Q_RemoveField", {abc, S(","), I(3)}, S("a,b"), {}, S("a,b")},
      {"Q_RemoveField", {S("a,"), S(","), I(1)}, S(""), {}, S("")},  // 0 bytes
      {"Q_ChangeField", {S("1and2AND3"), S("AND"), I(2), S("X")}, S("1andXAND3"), {},
       S("1andXAND3")},
      // A long separator's copy still comes first.
      {"Q_InsertField", {S("a" + Long + "b"), S(Long), I(2), S("X")},
       S("a" + Long + "X" + Long + "b"), {65}, S("a" + Long + "b"), true},
  });
  // clang-format on
}

TEST_F(Heap, FieldEditsGiveTheSourceUnchangedWhenAnyRequestFails) {
  // Results past kLocalResultBytes, so that every step is a request.
  const Value big = S(Pad + ",b,c"), bigValue = S(Pad);
  Check({
      // The head, then the whole result.
      {"Q_InsertField", {big, S(","), I(2), S("X")}, S(Pad + ",X,b,c"), {1101, 1106}, big, true},
      {"Q_InsertField", {big, S(","), I(1), S("X")}, S("X," + Pad + ",b,c"), {1106}, big, true},
      {"Q_InsertField", {N, S(","), I(1), bigValue}, S(Pad + ","), {1101}, S(""), true},
      // clang-format off
      // A head kept in the method's storage, taken over by the whole result.
      {"Q_InsertField", {S("a,b,c"), S(","), I(2), bigValue}, S("a," + Pad + ",b,c"), {1106},
       S("a,b,c"), true},
      {"Q_InsertField", {S(Pad + "1AND2"), S("and"), I(2), S("X")}, S(Pad + "1ANDXand2"),
       {1104, 1109}, S(Pad + "1AND2"), true},
      // Beyond the last field: the source padded, reserved at once.
      {"Q_InsertField", {S(Pad + ",b"), S(","), I(4), S("X")}, S(Pad + ",b,,X"), {1105},
       S(Pad + ",b"), true},
      {"Q_ChangeField", {S(Pad + ",b"), S(","), I(4), S("X")}, S(Pad + ",b,,X"), {1105},
       S(Pad + ",b"), true},
      // The head, then what is carried over; for the last field nothing, and
      // the buffer is resized to the size the head already has.
      {"Q_RemoveField", {big, S(","), I(2)}, S(Pad + ",c"), {1101, 1102}, big, true},
      {"Q_RemoveField", {big, S(","), I(3)}, S(Pad + ",b"), {1103, 1103}, big, true},
      {"Q_RemoveField", {S("a," + Pad), S(","), I(1)}, S(Pad), {1100}, S("a," + Pad), true},
      {"Q_RemoveField", {S(Pad + ",b,"), S(","), I(3)}, S(Pad + ",b"), {1103}, S(Pad + ",b,"),
       true},
      {"Q_RemoveField", {big, S(","), I(5)}, big, {}, big, true},
      // The head, then head and value, then the rest.
      {"Q_ChangeField", {big, S(","), I(2), S("X")}, S(Pad + ",X,c"), {1101, 1102, 1104}, big,
       true},
      {"Q_ChangeField", {big, S(","), I(3), S("X")}, S(Pad + ",b,X"), {1103, 1104}, big, true},
      {"Q_ChangeField", {S("a,b"), S(","), I(1), bigValue}, S(Pad + ",b"), {1100, 1102}, S("a,b"),
       true},
      // A long separator's copy comes first.
      {"Q_InsertField", {S(Pad + Long + "b"), S(Long), I(2), S("X")},
       S(Pad + Long + "X" + Long + "b"), {65, 1165, 1232}, S(Pad + Long + "b"), true},
      // Nothing to prepare for an empty separator.
      {"Q_InsertField", {big, S(""), I(2), S("X")}, big, {}, big, true},
      {"Q_RemoveField", {big, N, I(2)}, big, {}, big, true},
      {"Q_ChangeField", {big, N, I(2), S("X")}, big, {}, big, true},
  });
  // clang-format on
}

TEST_F(Heap, ResultsOfNoBytesAreBuiltFromTheBufferOrFromANullAddress) {
  // Where the C library answers a request for 0 bytes with null (as it may),
  // the result is still built from the buffer, not from the source.  A
  // result with no buffer at all is built from a null address and no bytes.
  struct EmptyCase {
    const char *method;
    std::vector<Value> args;
    Value answer;
    bool nullForZeroBytes;  // the heap's plan: requests for 0 bytes answer null
    bool nullAddress;       // no buffer was taken: built from a null address
  };
  const EmptyCase cases[] = {
      {"Q_Replace", {S("abc"), S("ABC"), S("")}, S(""), true, false},
      {"Q_RemoveField", {S("a,"), S(","), I(1)}, S(""), true, false},
      {"Q_RemoveField", {S("a"), S(","), I(1)}, S(""), true, false},
      {"Q_ChangeField", {S("a,b"), S(","), I(1), S("")}, S(",b"), true, false},
      {"Q_ReplaceAll", {S("abcabc"), S("ABC"), S("")}, S(""), false, true},
      {"Q_ReplaceAll", {S("aAaA"), S("a"), N}, S(""), false, true},
      {"Q_RemoveField", {S(""), S(","), I(1)}, S(""), false, true},
      {"Q_RemoveField", {N, S(","), I(-5)}, S(""), false, true},
  };
  for (const EmptyCase &e : cases) {
    const HeapCase c = {e.method, e.args, e.answer, {}, {}};  // its requests not compared
    std::string what = Describe(c);
    EXPECT_EQ(Run(c, host::kFailNone, e.nullForZeroBytes), c.answer) << what;
    ExpectClean(what);
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u) << what;
    EXPECT_EQ(calls[0].name, "REALBuildString") << what;
    EXPECT_EQ(calls[0].nullAddress, e.nullAddress) << what;
    EXPECT_EQ(calls[0].number, static_cast<int32_t>(c.answer.bytes.size())) << what;
  }
}

}  // namespace
