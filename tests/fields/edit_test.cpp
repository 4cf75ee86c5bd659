// The three editing methods: Q_InsertField, Q_RemoveField, Q_ChangeField.
#include "tests/support/fields_test.h"

namespace {

// Feeds tables of source, separator, field number and expected text to the three editing methods
// through two Check overloads, which hand each row to ExpectAnswer. Later tests also record the
// host calls made during one edit, which tells a result built in a buffer (one REALBuildString)
// from a source given back unchanged (StringGetCString, then REALBuildString). Texts are raw
// bytes, and many rows use two-byte characters to pin down that a separator matches only where a
// character begins.
const std::string Tokyo = "\x93\x8C\x8B\x9E", Osaka = "\x91\xE5\x8D\xE3";

struct EditCase {
  Value source, separator;
  int32_t fieldNumber;
  Value value, want;
};

// Has no value member because Q_RemoveField takes three arguments. Being a type of its own, it
// also lets a Check call without a method name pick the overload for removal.
struct RemoveCase {
  Value source, separator;
  int32_t fieldNumber;
  Value want;
};

class Edit : public FieldsTest {
 protected:
  // Serves both insertion and change, whose arguments have the same order: source, separator,
  // field number, value. The number is kept as a plain int32_t in the row and wrapped by I() here.
  void Check(const char *method, const std::vector<EditCase> &cases) {
    for (const EditCase &c : cases)
      ExpectAnswer(method, {c.source, c.separator, I(c.fieldNumber), c.value}, c.want);
  }
  void Check(const std::vector<RemoveCase> &cases) {
    for (const RemoveCase &c : cases)
      ExpectAnswer("Q_RemoveField", {c.source, c.separator, I(c.fieldNumber)}, c.want);
  }
};

// Field numbers below 1 act as 1, down to INT32_MIN, from which 1 cannot be subtracted in 32 bits.
// Separators match from the left without overlapping: "a,,,b" split by ",," has the fields "a" and
// ",b", so inserting X as field 2 gives "a,,", "X", ",,", ",b". In the last row the 0x61 after
// 0x82 is the second byte of a character and no separator, while the plain "a" after it is one, so
// the value lands behind that.
TEST_F(Edit, InsertField) {
  // clang-format off
  Check("Q_InsertField", {
      {S("a,b,c"), S(","), 1, S("X"), S("X,a,b,c")},
      {S("a,b,c"), S(","), 0, S("X"), S("X,a,b,c")},
      {S("a,b,c"), S(","), -1, S("X"), S("X,a,b,c")},
      {S("a,b,c"), S(","), INT32_MIN, S("X"), S("X,a,b,c")},
      {S("a,b,c"), S(","), 2, S("X"), S("a,X,b,c")},
      {S("a,b,c"), S(","), 3, S("X"), S("a,b,X,c")},
      {S("a,b,"), S(","), 3, S("X"), S("a,b,X,")},
      {S("a,"), S(","), 2, S("X"), S("a,X,")},
      {S(""), S(","), 1, S("X"), S("X,")},
      {N, S(","), 1, S("X"), S("X,")},
      {S("a::b"), S("::"), 2, S("X"), S("a::X::b")},
      {S("a,b,c"), S(","), 2, N, S("a,,b,c")},
      {S("a,b,c"), S(","), 2, S(""), S("a,,b,c")},
      {N, S(","), 1, N, S(",")},
      // The inserted separator is the argument's; the source's keep theirs.
      {S("1AND2"), S("and"), 2, S("X"), S("1ANDXand2")},
      {S("1AND2"), S("and"), 1, S("X"), S("Xand1AND2")},
      {S("a,,,b"), S(",,"), 2, S("X"), S("a,,X,,,b")},
      {S(Hyo + "\x5C" + Hyo), S("\x5C"), 2, S("X"), S(Hyo + "\x5C" "X\x5C" + Hyo)},
      {S(Hyo + Hyo), S("\x5C"), 1, S("X"), S("X\x5C" + Hyo + Hyo)},
      {S(Tokyo + Touten + Osaka), S(Touten), 2, S("X"), S(Tokyo + Touten + "X" + Touten + Osaka)},
      {S("\x82\x61" "ab"), S("A"), 2, S(Hyo), S("\x82\x61" "a" + Hyo + "Ab")},
  });
  // clang-format on
}

// Removing a field takes the separator after it along; the last field has none, so the one before
// it goes instead. In "1AND2and3", removing field 2 drops "2and" and leaves "1AND3", while
// removing field 3 drops "and3" and leaves "1AND2". A sole field leaves the empty string.
TEST_F(Edit, RemoveField) {
  // clang-format off
  Check({
      {S("a,b,c"), S(","), 1, S("b,c")},  {S("a,b,c"), S(","), 0, S("b,c")},
      {S("a,b,c"), S(","), -1, S("b,c")}, {S("a,b,c"), S(","), INT32_MIN, S("b,c")},
      {S("a,b,c"), S(","), 2, S("a,c")},  {S("a,b,c"), S(","), 3, S("a,b")},
      {S("a,b,"), S(","), 2, S("a,")},    {S("a,b,"), S(","), 3, S("a,b")},
      {S(",,"), S(","), 1, S(",")},       {S(",,"), S(","), 2, S(",")},
      {S(",,"), S(","), 3, S(",")},       {S("a,"), S(","), 1, S("")},
      {S("a,"), S(","), 2, S("a")},       {S("a"), S(","), 1, S("")},
      {S(""), S(","), 1, S("")},          {N, S(","), 1, S("")},
      {S("1AND2and3"), S("and"), 1, S("2and3")},
      {S("1AND2and3"), S("and"), 2, S("1AND3")},
      {S("1AND2and3"), S("and"), 3, S("1AND2")},
      {S("a::b::c"), S("::"), 3, S("a::b")},
      {S("a,,,b"), S(",,"), 2, S("a")},
      {S(Hyo + "\x5C" + Hyo), S("\x5C"), 1, S(Hyo)},
      {S(Hyo + "\x5C" + Hyo), S("\x5C"), 2, S(Hyo)},
      {S(Hyo + Hyo), S("\x5C"), 1, S("")},
      {S(Tokyo + Touten + Osaka), S(Touten), 1, S(Osaka)},
      {S(Tokyo + Touten + Osaka), S(Touten), 2, S(Tokyo)},
      {S("\x82\x61" "ab"), S("A"), 1, S("b")},
  });
  // clang-format on
}

// Only the bytes between two separators are exchanged, so both neighbours keep their own case:
// "1and2AND3" becomes "1andXAND3". An empty or null value empties the field but keeps its place,
// as in "a,,c".
TEST_F(Edit, ChangeField) {
  // clang-format off
  Check("Q_ChangeField", {
      {S("a,b,c"), S(","), 1, S("X"), S("X,b,c")},
      {S("a,b,c"), S(","), 0, S("X"), S("X,b,c")},
      {S("a,b,c"), S(","), INT32_MIN, S("X"), S("X,b,c")},
      {S("a,b,c"), S(","), 2, S("X"), S("a,X,c")},
      {S("a,b,c"), S(","), 3, S("X"), S("a,b,X")},
      {S("a,b,c"), S(","), 2, S(""), S("a,,c")},
      {S("a,b,c"), S(","), 2, N, S("a,,c")},
      {S("a,b,c"), S(","), 1, N, S(",b,c")},
      {S("a"), S(","), 1, N, S("")},
      {S("1and2AND3"), S("and"), 2, S("X"), S("1andXAND3")},
      {S("a,"), S(","), 2, S("X"), S("a,X")},
      {S("a,"), S(","), 1, S("X"), S("X,")},
      {S(""), S(","), 1, S("X"), S("X")},
      {N, S(","), 1, S("X"), S("X")},
      {N, S(","), 1, N, S("")},
      {S("a,,,b"), S(",,"), 2, S("X"), S("a,,X")},
      {S(Hyo + "\x5C" + Hyo), S("\x5C"), 2, S("Y"), S(Hyo + "\x5C" "Y")},
      {S(Hyo + "\x5C" + Hyo), S("\x5C"), 1, S("Y"), S("Y\x5C" + Hyo)},
      {S(Tokyo + Touten + Osaka), S(Touten), 1, S(Osaka), S(Osaka + Touten + Osaka)},
      {S("\x82\x61" "ab"), S("A"), 2, S("Z"), S("\x82\x61" "aZ")},
  });
  // clang-format on
}

TEST_F(Edit, AnEmptySeparatorGivesTheSourceUnchanged) {
  // An empty separator and a null one must act alike, so every check below runs once with each.
  for (const Value &separator : {S(""), N}) {
    // clang-format off
    Check("Q_InsertField", {{S("a,b"), separator, 1, S("X"), S("a,b")},
                            {N, separator, 1, S("X"), S("")}});
    // clang-format on
    Check("Q_ChangeField", {{S("a,b"), separator, 2, S("X"), S("a,b")}});
    Check({{S("a,b"), separator, 1, S("a,b")}, {S(""), separator, 1, S("")}});
    // Through the unchanged-source path: the text asked of the host.
    Value result;
    // The answer alone could not show which path was taken. The two calls expected here are the
    // mark of the unchanged-source path, where an edited result would need REALBuildString only.
    auto calls = CallsDuring([&] { result = Call("Q_RemoveField", {S("a,b"), separator, I(1)}); });
    EXPECT_EQ(result, S("a,b"));
    // ASSERT rather than EXPECT, since the indexing below would read past the vector if fewer
    // calls were recorded.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "StringGetCString");
    EXPECT_EQ(calls[1].name, "REALBuildString");
  }
}

// The number of separators added is the field number less the number of fields present. "a,b" has
// two, so field 4 adds two commas before X; "a,b," already has an empty third field, so it adds
// one. An empty source counts as one empty field. Insertion and change share the table because
// past the end there is no field to move or replace.
TEST_F(Edit, BeyondTheLastFieldInsertAndChangePadWithTheSeparator) {
  const EditCase cases[] = {
      {S("a,b"), S(","), 4, S("X"), S("a,b,,X")},
      {S("a,b"), S(","), 3, S("X"), S("a,b,X")},
      {S("a,b,"), S(","), 4, S("X"), S("a,b,,X")},
      {S(""), S(","), 3, S("X"), S(",,X")},
      {N, S(","), 2, N, S(",")},
      {S("a,b"), S(","), 3, S(""), S("a,b,")},
      {S("a,b"), S("::"), 3, S("X"), S("a,b::::X")},
      // clang-format off
      // The padding has the argument's bytes, whatever case the source uses.
      {S("1and2"), S("AND"), 4, S("X"), S("1and2ANDANDX")},
      {S(Hyo + "\x5C" + Hyo), S("\x5C"), 3, S("X"), S(Hyo + "\x5C" + Hyo + "\x5C" "X")},
      {S(Hyo), S("\x5C"), 2, S("X"), S(Hyo + "\x5C" "X")},  // 0x5C of Hyo is no separator
      {S(Tokyo), S(Touten), 3, S(Osaka), S(Tokyo + Touten + Touten + Osaka)},
  };
  // clang-format on
  for (const char *method : {"Q_InsertField", "Q_ChangeField"})
    Check(method, std::vector<EditCase>(std::begin(cases), std::end(cases)));
  // Every new field is there, and value is the field asked for.
  Value padded = Call("Q_ChangeField", {S("a"), S("xyz"), I(9), S("V")});
  // One field is present, so field 9 needs eight copies of "xyz", and 1 + 24 + 1 = 26 bytes come
  // out.
  EXPECT_EQ(padded, S("axyzxyzxyzxyzxyzxyzxyzxyzV"));
  std::string many = "a" + std::string(100000, ',') + "X";
  EXPECT_EQ(Call("Q_InsertField", {S("a"), S(","), I(100001), S("X")}), S(many));
  // Reading the field back with Q_NthField ties the padding to the way fields are counted: 100000
  // commas make X field 100001.
  EXPECT_EQ(Call("Q_NthField", {S(many), S(","), I(100001)}), S("X"));
}

// Unlike the other two methods, removal never pads, so even INT32_MAX is harmless to the length
// and leaves the text as it is.
TEST_F(Edit, BeyondTheLastFieldRemoveGivesTheSourceUnchanged) {
  // clang-format off
  Check({
      {S("a,b"), S(","), 3, S("a,b")},    {S("a,b"), S(","), INT32_MAX, S("a,b")},
      {S("a,b,"), S(","), 4, S("a,b,")},  {S(""), S(","), 2, S("")},
      {N, S(","), 2, S("")},              {S(Hyo + Hyo), S("\x5C"), 2, S(Hyo + Hyo)},
  });
  // clang-format on
  Value result;
  auto calls = CallsDuring([&] { result = Call("Q_RemoveField", {S("a,b"), S(","), I(5)}); });
  EXPECT_EQ(result, S("a,b"));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "StringGetCString");
  EXPECT_EQ(calls[1].name, "REALBuildString");
  EXPECT_EQ(calls[1].number, 3);
}

// The length has to be judged in more than 32 bits. For "a", "," and "XY" it is 1 + 2147483646 + 2
// = 2147483649, which would wrap to -2147483647; with "::" and "X" it is 4294967294, which would
// wrap to -2.
TEST_F(Edit, APaddedResultPastTheLargestStringGivesTheSourceUnchanged) {
  // 'a' and 2^31 - 2 missing separators: with '::', or with ',' and two
  // bytes of value, the result would pass 2^31 - 1 bytes.
  Check("Q_ChangeField", {{S("a"), S("::"), INT32_MAX, S("X"), S("a")},
                          {S("a"), S(","), INT32_MAX, S("XY"), S("a")},
                          {S("a,b"), S("::"), INT32_MAX, S(""), S("a,b")}});
  Check("Q_InsertField", {{S("a"), S("::"), INT32_MAX, S("X"), S("a")},
                          {S("a"), S(","), INT32_MAX, S("XY"), S("a")}});
}

// The number recorded with REALBuildString is the byte length passed, so a buffer sized too
// generously would show up here even if the text looked right.
TEST_F(Edit, ResultsAreNewStringsOfTheirExactLength) {
  Value result;
  // clang-format off
  auto calls = CallsDuring(
      [&] { result = Call("Q_ChangeField", {S("a,b,c"), S(","), I(2), S("XYZ")}); });
  // clang-format on
  EXPECT_EQ(result, S("a,XYZ,c"));
  ASSERT_EQ(calls.size(), 1u);  // built from the result buffer, no StringGetCString
  EXPECT_EQ(calls[0].name, "REALBuildString");
  EXPECT_EQ(calls[0].number, 7);
  // Removing the last field drops the occurrence before it from the length.
  calls = CallsDuring([&] { result = Call("Q_RemoveField", {S("a,b,c"), S(","), I(3)}); });
  EXPECT_EQ(result, S("a,b"));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].number, 3);
  // The empty source: nothing was allocated, so the build is from no bytes.
  for (const Value &source : {S(""), N}) {
    calls = CallsDuring([&] { result = Call("Q_RemoveField", {source, S(","), I(1)}); });
    EXPECT_EQ(result, S(""));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "REALBuildString");
    EXPECT_EQ(calls[0].number, 0);
    EXPECT_TRUE(calls[0].nullAddress);
  }
}

// Field i of the loop has the number i + 1, so i == 4000 is the field 4001 asked for below. The
// source is joined by "AnD" and searched with "and", so the inserted text brings the only
// lower-case separator while the others keep their case.
TEST_F(Edit, LongSourcesWithManyFields) {
  std::string source, inserted, removed, changed;
  for (int i = 0; i < 5000; i++) {
    const std::string field = std::to_string(i) + Hyo, before = i ? "AnD" : "";
    source += before + field;
    inserted += before + (i == 4000 ? "newand" : "") + field;
    // Testing whether anything has been written yet, not i, keeps the join right whichever field
    // is left out.
    if (i != 4000) removed += (removed.empty() ? "" : "AnD") + field;
    changed += before + (i == 4000 ? "new" : field);
  }
  EXPECT_EQ(Call("Q_InsertField", {S(source), S("and"), I(4001), S("new")}), S(inserted));
  EXPECT_EQ(Call("Q_RemoveField", {S(source), S("and"), I(4001)}), S(removed));
  EXPECT_EQ(Call("Q_ChangeField", {S(source), S("and"), I(4001), S("new")}), S(changed));
}

}  // namespace
