// Q_NthFields at the 32-bit edges: a text of 2^31 - 1 separators, whose
// field count and last field's position pass what an Integer holds, and
// edits whose result is 2^31 - 1 bytes or one more.
#include "tests/support/huge_test.h"

namespace {

// The long texts are zero bytes, so with this one-byte separator they are
// made of nothing but separators.
const std::string Zero(1, '\0');

class HugeFields : public HugeTest {
 protected:
  static void SetUpTestSuite() { LoadPlugin(QP_NTHFIELDS_PLUGIN); }
};

// 2^31 - 1 separators make 2^31 fields, and the last begins at 2^31: both
// answered with the largest Integer.
TEST_F(HugeFields, CountsAndTopsOfSeparatorsOnly) {
  Expect({
      {"Q_CountFields", {Long(kMax), Str(Zero)}, kMax},
      {"Q_NthFieldTop", {Long(kMax), Str(Zero), Int(kMin)}, 1},
      // Field 2^31 - 1 is the empty one after the last separator.
      {"Q_NthFieldTop", {Long(kMax, "a"), Str(Zero), Int(kMax)}, kMax},
  });
}

// One separator fewer: the count and the last field's position fit.
TEST_F(HugeFields, CountsAndTopsThatFit) {
  Expect({
      {"Q_CountFields", {Long(kMax - 1), Str(Zero)}, kMax},
      {"Q_NthFieldTop", {Long(kMax), Str(Zero), Int(kMax)}, kMax},
  });
}

// Q_InsertField and Q_ChangeField: padded beyond the last field, or not,
// with a long source or a long value, to exactly 2^31 - 1 bytes (built) and
// to one more (the source unchanged).
TEST_F(HugeFields, EditsUpToTheLongestResult) {
  const Arg source = Long(kMax - 1), withField = LongEnding(kMax, ",b");
  std::vector<StringCase> cases;
  for (const char *m : {"Q_InsertField", "Q_ChangeField"}) {
    // Padding alone: 2^31 - 2 separators after a one-byte source.
    cases.push_back({m, {Str("a"), Str(","), Int(kMax), Str("")}, {Lit("a"), Fill(kMax - 1, ',')}});
    cases.push_back({m, {Str("a"), Str(","), Int(kMax), Str("x")}, {Lit("a")}});
    cases.push_back({m, {Str(""), Str(","), Int(kMax), Str("x")}, {Fill(kMax - 1, ','), Lit("x")}});
    // clang-format off
    cases.push_back({m, {Str("a"), Str("::"), Int(1 << 30), Str("")},
                     {Lit("a"), Fill(kMax - 1, ':')}});
    // clang-format on
    cases.push_back({m, {Str("ab"), Str("::"), Int(1 << 30), Str("")}, {Lit("ab")}});
    // A long source, padded with one separator.
    cases.push_back({m, {source, Str(","), Int(2), Str("")}, {Fill(kMax - 1), Lit(",")}});
    cases.push_back({m, {source, Str(","), Int(2), Str("x")}, BytesOf(source)});
  }
  // Field 1 of a long source, and a long value.
  const char *insert = "Q_InsertField", *change = "Q_ChangeField";
  cases.push_back({insert, {source, Str(","), Int(1), Str("")}, {Lit(","), Fill(kMax - 1)}});
  cases.push_back({insert, {source, Str(","), Int(1), Str("x")}, BytesOf(source)});
  // clang-format off
  cases.push_back({insert, {Str(""), Str(","), Int(1), Long(kMax - 1)},
                   {Fill(kMax - 1), Lit(",")}});
  // clang-format on
  cases.push_back({insert, {Str(""), Str(","), Int(1), Long(kMax)}, {}});
  cases.push_back({change, {withField, Str(","), Int(2), Str("c")}, {Fill(kMax - 2), Lit(",c")}});
  cases.push_back({change, {withField, Str(","), Int(2), Str("bc")}, BytesOf(withField)});
  // clang-format off
  cases.push_back({change, {Str("a,b"), Str(","), Int(2), Long(kMax - 2)},
                   {Lit("a,"), Fill(kMax - 2)}});
  // clang-format on
  cases.push_back({change, {Str("a,b"), Str(","), Int(2), Long(kMax - 1)}, {Lit("a,b")}});
  Expect(cases);
}

}  // namespace
