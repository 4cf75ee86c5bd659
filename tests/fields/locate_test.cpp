// The five locating methods: Q_NthField, Q_CountFields, Q_FieldTop,
// Q_NthFieldTop and Q_FieldNumber.
#include "tests/support/fields_test.h"

namespace {

struct CountCase {
  Value source, separator;
  int32_t want;
};

struct NthCase {
  Value source, separator;
  int32_t fieldNumber;
  Value want;
};

struct PositionCase {
  Value source, separator;
  int32_t position;
  int32_t top, number;  // Q_FieldTop's and Q_FieldNumber's answers
};

struct TopCase {
  Value source, separator;
  int32_t fieldNumber;
  int32_t want;
};

class Locate : public FieldsTest {
 protected:
  void Check(const std::vector<NthCase> &cases) {
    for (const NthCase &c : cases)
      ExpectAnswer("Q_NthField", {c.source, c.separator, I(c.fieldNumber)}, c.want);
  }
};

TEST_F(Locate, CountFields) {
  // clang-format off
  const CountCase cases[] = {
      {S("a,b,,c"), S(","), 4},          {S(""), S(","), 1},        {N, S(","), 1},
      {S("abc"), S(","), 1},             {S(","), S(","), 2},       {S("a,"), S(","), 2},
      {S("a,b"), S(""), 0},              {S("a,b"), N, 0},          {N, N, 0},
      {S("a::b::c"), S("::"), 3},        {S("a:b"), S("::"), 1},
      // Letters match in either case.
      {S("1and2AND3"), S("aNd"), 3},     {S("xAx"), S("a"), 2},     {S("x|X"), S("x"), 3},
      // Occurrences never overlap: each search starts after the last one.
      {S(",,,"), S(",,"), 2},            {S(",,,,"), S(",,"), 3},   {S("aaaa"), S("aa"), 3},
      // A separator byte that is the second byte of a two-byte character
      // divides nothing there.
      {S(Hyo + "\x5C" + Hyo), S("\x5C"), 2},  {S(Hyo + Hyo), S("\x5C"), 1},
      {S("\x82\x61" "a"), S("A"), 2},
      // A two-byte separator matches only itself, never its folded look-alike.
      {S("\x93\x8C\x8B\x9E" + Touten + "\x91\xE5\x8D\xE3"), S(Touten), 2},
      {S("\x82\x61\x82\x41"), S("\x82\x41"), 2},
      {S("x" + Touten + "b"), S("\x41"), 1},   // 0x41 there is a second byte
      // Half characters (field_methods.h): a separator ending in a lead byte
      // divides a two-byte character; one lead byte alone divides nothing.
      {S("a\x82\xA0" "b"), S("A\x82"), 2},  {S("\x82\xA0\x82"), S("\x82"), 1},
      // A separator longer than the text, or not there at all.
      {S("ab"), S("abc"), 1},            {S("abc"), S("abc"), 2},
  };
  // clang-format on
  for (const CountCase &c : cases)
    ExpectAnswer("Q_CountFields", {c.source, c.separator}, I(c.want));
}

TEST_F(Locate, NthFieldTakesTheFieldInPlace) {
  // clang-format off
  Check({
      {S("a,b,,c"), S(","), 1, S("a")},   {S("a,b,,c"), S(","), 2, S("b")},
      {S("a,b,,c"), S(","), 3, S("")},    {S("a,b,,c"), S(","), 4, S("c")},
      {S("a::b::c"), S("::"), 2, S("b")}, {S("a::b::c"), S("::"), 3, S("c")},
      {S("1and2AND3"), S("and"), 3, S("3")}, {S("1and2AND3"), S("AND"), 2, S("2")},
      {S("a,,,b"), S(",,"), 2, S(",b")},  {S("a,"), S(","), 2, S("")},
      {S("abc"), S(","), 1, S("abc")},
      {S(Hyo + "\x5C" + Hyo), S("\x5C"), 1, S(Hyo)}, {S(Hyo + "\x5C" + Hyo), S("\x5C"), 2, S(Hyo)},
      {S("\x93\x8C\x8B\x9E" + Touten + "\x91\xE5\x8D\xE3"), S(Touten), 2,
       S("\x91\xE5\x8D\xE3")},
      {S("\x93\x8C\x8B\x9E" + Touten + "\x91\xE5\x8D\xE3"), S(Touten), 1, S("\x93\x8C\x8B\x9E")},
      {S("a\x82\xA0" "b"), S("a\x82"), 2, S("\xA0" "b")},  // the second byte left over
      // A text ending in a lone lead byte keeps it in its last field.
      {S("a,\x82"), S(","), 2, S("\x82")},
  });
  // clang-format on
}

TEST_F(Locate, NthFieldGivesANullHandleWhereThereIsNoField) {
  // clang-format off
  Check({
      {S("a,b,,c"), S(","), 5, N},        {S("a,b,,c"), S(","), 0, N},
      {S("a,b,,c"), S(","), INT32_MAX, N},
      {S("a,b,,c"), S(""), 1, N},         {S("a,b,,c"), N, 1, N},   {S(""), N, 1, N},
      {S(""), S(","), 2, N},              {N, S(","), 2, N},
      // A negative field number, the most negative one too, gives field 1.
      {S("a,b,,c"), S(","), -1, S("a")},  {S("a,b,,c"), S(","), INT32_MIN, S("a")},
      // The empty source is one empty field, built from 0 bytes.
      {S(""), S(","), 1, S("")},          {N, S(","), 1, S("")},    {N, S(","), -5, S("")},
  });
  // clang-format on
}

TEST_F(Locate, NthFieldBuildsStraightFromTheSourceBytes) {
  auto calls = CallsDuring([] {
    EXPECT_EQ(Call("Q_NthField", {S("a,bc,d"), S(","), I(2)}), S("bc"));
    EXPECT_EQ(Call("Q_NthField", {S("a,,d"), S(","), I(2)}), S(""));
  });
  ASSERT_EQ(calls.size(), 2u);  // no StringGetCString: the field is read in place
  EXPECT_EQ(calls[0].name, "REALBuildString");
  EXPECT_EQ(calls[0].number, 2);
  EXPECT_EQ(calls[1].number, 0);
  EXPECT_FALSE(calls[1].nullAddress);
}

TEST_F(Locate, FieldTopAndFieldNumberByBytePosition) {
  // clang-format off
  const std::string sjis = "\x82\xA0" ",b";  // a two-byte character, a comma, a 'b'
  const PositionCase cases[] = {
      {S("a::b::c"), S("::"), 1, 1, 1}, {S("a::b::c"), S("::"), 2, 1, 1},
      {S("a::b::c"), S("::"), 3, 1, 1}, {S("a::b::c"), S("::"), 4, 4, 2},
      {S("a::b::c"), S("::"), 5, 4, 2}, {S("a::b::c"), S("::"), 7, 7, 3},
      {S("a::b::c"), S("::"), 8, 0, 0}, {S("a::b::c"), S("::"), INT32_MAX, 0, 0},
      // Positions of 0 or less are position 1.
      {S("a::b::c"), S("::"), 0, 1, 1}, {S("a::b::c"), S("::"), -1, 1, 1},
      {S("a::b::c"), S("::"), INT32_MIN, 1, 1},
      // Positions count bytes, a two-byte character takes two.
      {S(sjis), S(","), 4, 4, 2},       {S(sjis), S(","), 3, 1, 1}, {S(sjis), S(","), 2, 1, 1},
      // No position reaches the empty field after a trailing separator.
      {S("a,"), S(","), 2, 1, 1},       {S("a,"), S(","), 3, 0, 0},
      {S(",,"), S(","), 2, 2, 2},       {S(",,"), S(","), 1, 1, 1},
      {S("a,,b"), S(","), 3, 3, 2},     {S("a,,b"), S(","), 4, 4, 3},
      // The empty source.
      {S(""), S(","), 0, 1, 1},         {S(""), S(","), 1, 0, 0},   {N, S(","), 0, 1, 1},
      {N, S(","), 1, 0, 0},
      // Case, second bytes and overlaps as for every field method.
      {S("1and2AND3"), S("aNd"), 6, 5, 2}, {S("1and2AND3"), S("aNd"), 9, 9, 3},
      {S(Hyo + "\x5C" + Hyo), S("\x5C"), 2, 1, 1}, {S(Hyo + "\x5C" + Hyo), S("\x5C"), 4, 4, 2},
      {S("a,,,b"), S(",,"), 4, 4, 2},   {S("a,,,b"), S(",,"), 3, 1, 1},
      // An empty separator.
      {S("a,b"), S(""), 1, 0, 0},       {S("a,b"), N, 1, 0, 0},     {S("a,b"), N, 0, 0, 0},
  };
  // clang-format on
  for (const PositionCase &c : cases) {
    ExpectAnswer("Q_FieldTop", {c.source, c.separator, I(c.position)}, I(c.top));
    ExpectAnswer("Q_FieldNumber", {c.source, c.separator, I(c.position)}, I(c.number));
  }
}

TEST_F(Locate, NthFieldTop) {
  // clang-format off
  const TopCase cases[] = {
      {S("a,b,c"), S(","), 2, 3},        {S("a,b,c"), S(","), 3, 5},
      {S("a,b,c"), S(","), 1, 1},        {S("a,b,c"), S(","), 0, 1},
      {S("a,b,c"), S(","), -1, 1},       {S("a,b,c"), S(","), INT32_MIN, 1},
      // Beyond the last field: the last field's position.
      {S("a,b,c"), S(","), 10, 5},       {S("a,b,c"), S(","), INT32_MAX, 5},
      // After a trailing separator the last field begins past the text.
      {S("a,"), S(","), 2, 3},           {S("a,"), S(","), 3, 3},
      {S(""), S(","), 1, 1},             {S(""), S(","), 7, 1},      {N, S(","), 2, 1},
      {S("a::b::c"), S("::"), 3, 7},     {S("1and2AND3"), S("AnD"), 3, 9},
      {S("a,,,b"), S(",,"), 2, 4},
      {S(Hyo + "\x5C" + Hyo), S("\x5C"), 2, 4},
      {S("\x93\x8C\x8B\x9E" + Touten + "\x91\xE5\x8D\xE3"), S(Touten), 2, 7},
      {S("a,b"), S(""), 1, 0},           {S("a,b"), N, 2, 0},        {N, N, 1, 0},
  };
  // clang-format on
  for (const TopCase &c : cases)
    ExpectAnswer("Q_NthFieldTop", {c.source, c.separator, I(c.fieldNumber)}, I(c.want));
}

TEST_F(Locate, FieldTopOfFieldNumberAgreesWithNthFieldTop) {
  // For every position inside the text, the field Q_FieldNumber names begins
  // where Q_FieldTop says, and Q_NthFieldTop of that number says the same.
  const std::string source = "ab,," + Hyo + "\x5C" + "cAnDd,and" + Touten + "e";
  for (const char *separator : {",", "\x5C", "and", "\x81\x41"}) {
    for (int32_t p = 1; p <= static_cast<int32_t>(source.size()); p++) {
      Value number = Call("Q_FieldNumber", {S(source), S(separator), I(p)});
      Value top = Call("Q_FieldTop", {S(source), S(separator), I(p)});
      EXPECT_EQ(Call("Q_NthFieldTop", {S(source), S(separator), number}), top)
          << Hex(separator) << " at " << p;
    }
  }
}

TEST_F(Locate, LongTextsWithManyFields) {
  std::string source;
  for (int i = 0; i < 20000; i++) source += Hyo + "\x5C";
  EXPECT_EQ(Call("Q_CountFields", {S(source), S("\x5C")}), I(20001));
  EXPECT_EQ(Call("Q_NthField", {S(source), S("\x5C"), I(20000)}), S(Hyo));
  EXPECT_EQ(Call("Q_NthField", {S(source), S("\x5C"), I(20001)}), S(""));
  EXPECT_EQ(Call("Q_NthFieldTop", {S(source), S("\x5C"), I(20001)}), I(60001));
  EXPECT_EQ(Call("Q_FieldNumber", {S(source), S("\x5C"), I(60000)}), I(20000));
  EXPECT_EQ(Call("Q_FieldTop", {S(source), S("\x5C"), I(60000)}), I(59998));
  // A long walk counts a one-byte separator 256 KiB at a time: one of these
  // ends on the lead byte of a character whose second byte is a backslash,
  // which divides nothing there.
  const std::string chunked =
      std::string((256 << 10) - 1, 'x') + Hyo + std::string(1000, 'y') + "\x5C" + "b\x5C" + "c";
  EXPECT_EQ(Call("Q_NthField", {S(chunked), S("\x5C"), I(2)}), S("b"));
  EXPECT_EQ(Call("Q_NthFieldTop", {S(chunked), S("\x5C"), I(2)}), I((256 << 10) + 1002 + 1));
  EXPECT_EQ(Call("Q_CountFields", {S(chunked), S("\x5C")}), I(3));
  // A file of CRLF lines divided where a sentence ends its line: the
  // separator's CR and LF among the bytes its search may test.
  std::string lines;
  for (int i = 0; i < 3000; i++) lines += Hyo + std::to_string(i) + Touten + "\r\n";
  const std::string ending = Touten + "\r\n";
  EXPECT_EQ(Call("Q_CountFields", {S(lines), S(ending)}), I(3001));
  EXPECT_EQ(Call("Q_NthField", {S(lines), S(ending), I(2999)}), S(Hyo + "2998"));
}

}  // namespace
