// qhost's call syntax, tested directly: the parse of every construct, its
// end and columns, and the errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/qhost/io/cp932.h"  // HexBytes
#include "tools/qhost/io/message_text.h"
#include "tools/qhost/language/parser.h"

namespace {

using qhost::Expr;
using qhost::LineKind;

// A compact picture of a parse: Q_Mid(T"ab", I2, I-1), B"95 5C", Nil, J(...),
// V1 (the variable of index 1), a chain of operators in parentheses
// (I1 = I2 < V1), Not(...).
std::string Picture(const Expr &e) {
  switch (e.kind) {
    case Expr::kCompare:
    case Expr::kLogic: {
      std::string s = "(" + Picture(e.parts[0]);
      for (size_t i = 1; i < e.parts.size(); i++)
        s += std::string(" ") + qhost::OperatorText(e.parts[i].before) + " " + Picture(e.parts[i]);
      return s + ")";
    }
    case Expr::kNot: return "Not(" + Picture(e.parts[0]) + ")";
    case Expr::kVariable: return "V" + std::to_string(e.variable);
    case Expr::kInteger: return "I" + std::to_string(e.integer);
    case Expr::kText: return "T\"" + e.text + "\"";
    case Expr::kBytes: return "B\"" + qhost::HexBytes(e.text) + "\"";
    case Expr::kNil: return "Nil";
    case Expr::kJoin:
    case Expr::kCall: {
      std::string s = e.kind == Expr::kJoin ? "J" : e.text;
      s += "(";
      for (size_t i = 0; i < e.parts.size(); i++) s += (i ? ", " : "") + Picture(e.parts[i]);
      return s + ")";
    }
  }
  return "?";
}

// The picture of a line's parse, or its error: "column C: message".
std::string Parsed(const std::string &line, const std::vector<std::string> &variables = {}) {
  Expr e;
  size_t end = 0;
  qhost::SyntaxError error;
  if (qhost::ParseLine(line, &e, &end, &error, variables) != LineKind::kExpression)
    return "column " + std::to_string(error.column) + ": " + error.message;
  return Picture(e);
}

TEST(QhostSyntax, ParsesCallsLiteralsAndComments) {
  const struct {
    const char *line, *picture;
  } cases[] = {
      {"Q_Mid(\"abc\", 2, 1)", "Q_Mid(T\"abc\", I2, I1)"},
      {"  Q_Mid( Q_Replace(s(), \"a\", \"b\") ,2,3 ) ' why",
       "Q_Mid(Q_Replace(s(), T\"a\", T\"b\"), I2, I3)"},
      // clang-format off
      {"f(\"say \"\"hi\"\"\", \"\"\"\", \"\")", "f(T\"say \"hi\"\", T\"\"\", T\"\")"},
      {"f(\"it's\") 'comment with \"quote", "f(T\"it's\")"},
      {"f(&b\"95 5C\", &B\"955c\", &b\"\")", "f(B\"95 5C\", B\"95 5C\", B\"\")"},
      {"f(2147483647, -2147483648, 0, -0, - 5)",
       "f(I2147483647, I-2147483648, I0, I0, I-5)"},
      {"f(&h7FFFFFFF, &h80000000, &hFFFFFFFF, &Hff, -&h7FFFFFFF, -&hFFFFFFFF, &h0000000001)",
       "f(I2147483647, I-2147483648, I-1, I255, I-2147483647, I1, I1)"},
      {"f(nil, NIL, Nil)", "f(Nil, Nil, Nil)"},
      {"\"表\" + &b\"82\" + g(\"x\")", "J(T\"表\", B\"82\", g(T\"x\"))"},
      {"f(\"a\" + \"b\", 1)", "f(J(T\"a\", T\"b\"), I1)"},
      {"Q_Mid(\"C:\\dir\\\", 1, 3)", "Q_Mid(T\"C:\\dir\\\", I1, I3)"},
  };
  // clang-format on
  for (const auto &c : cases) EXPECT_EQ(Parsed(c.line), c.picture) << c.line;
}

// Names without "(" are variables when the parse offers them, in any
// letter case; a call of the same name stays a call.
TEST(QhostSyntax, ParsesTheVariablesItIsGiven) {
  const std::vector<std::string> variables = {"line", "n"};
  const struct {
    const char *line, *picture;
  } cases[] = {
      {"Q_Mid(line, n, 1)", "Q_Mid(V0, V1, I1)"},
      {"LINE + Line", "J(V0, V0)"},
      {"N", "V1"},
      {"line()", "line()"},
  };
  for (const auto &c : cases) EXPECT_EQ(Parsed(c.line, variables), c.picture) << c.line;
  Expr e;
  size_t end = 0;
  qhost::SyntaxError error;
  ASSERT_EQ(qhost::ParseLine("Q_Mid(lines, 1, 1)", &e, &end, &error, variables), LineKind::kError);
  EXPECT_EQ(error.column, 7u);
  EXPECT_EQ(error.message,
            "no variable named lines (--each and --filter know line and n); a call is written "
            "lines(...)");
  // Without variables a name needs its "(".
  ASSERT_EQ(qhost::ParseLine("line", &e, &end, &error), LineKind::kError);
  EXPECT_EQ(error.column, 5u);
}

// The operators bind as BASIC's do: "+", the comparisons, Not, And, then Or
// and Xor; one level's operators go from the left, in one node.
TEST(QhostSyntax, ParsesOperatorsWithBasicsPrecedence) {
  const std::vector<std::string> variables = {"line", "n"};
  const struct {
    const char *line, *picture;
  } cases[] = {
      {"n > 1", "(V1 > I1)"},
      {"1=2", "(I1 = I2)"},
      {"1<>2, 1<=2", "column 5: the end of the line was expected, not \",\""},
      {"1<>-2", "(I1 <> I-2)"},
      {"1 <= 2 >= 3 < 4 > 5 = 6", "(I1 <= I2 >= I3 < I4 > I5 = I6)"},
      {"\"a\" + line = \"ab\"", "(J(T\"a\", V0) = T\"ab\")"},
      {"Not 1 = 2", "Not((I1 = I2))"},
      {"Not 1 And 2", "(Not(I1) And I2)"},
      {"NOT not x(1)", "Not(Not(x(I1)))"},
      {"1 Or 2 And 3", "(I1 Or (I2 And I3))"},
      {"1 And 2 Or 3 xor 4 OR 5", "((I1 And I2) Or I3 Xor I4 Or I5)"},
      {"1 And Not 2 = 3 And 4", "(I1 And Not((I2 = I3)) And I4)"},
      {"(1 Or 2) And 3", "((I1 Or I2) And I3)"},
      {"Not(1) = 2", "Not((I1 = I2))"},  // Not is no call: it negates the comparison
      {"f((1), (\"a\" + \"b\") = Nil)", "f(I1, (J(T\"a\", T\"b\") = Nil))"},
      {"((((n))))", "V1"},
      {"Q_InStr(1, line, \"ソ\") = 0 And n > 1", "((Q_InStr(I1, V0, T\"ソ\") = I0) And (V1 > I1))"},
  };
  for (const auto &c : cases) EXPECT_EQ(Parsed(c.line, variables), c.picture) << c.line;
}

TEST(QhostSyntax, EndIsBeforeTheCommentAndColumnsCountCharacters) {
  Expr e;
  size_t end = 0;
  qhost::SyntaxError error;
  std::string line = "  f(\"日本\")   ' note";
  ASSERT_EQ(qhost::ParseLine(line, &e, &end, &error), LineKind::kExpression);
  EXPECT_EQ(line.substr(0, end), "  f(\"日本\")");
  EXPECT_EQ(e.column, 3u);
  EXPECT_EQ(e.parts[0].column, 5u);
  for (const char *empty : {"", "   ", "' only a comment", "  'x"})
    EXPECT_EQ(qhost::ParseLine(empty, &e, &end, &error), LineKind::kEmpty) << empty;
}

TEST(QhostSyntax, ErrorsNameTheirColumn) {
  const struct {
    const char *line;
    size_t column;
    const char *message;
  } cases[] = {
      {"Q_Mid(\"abc\", 2", 15, "\",\" or \")\" was expected, not the end of the line"},
      {"Q_Mid(\"abc", 7, "no closing quote"},
      {"Q_Mid", 6, "\"(\" after Q_Mid was expected"},
      {"Q_Mid(\"日本\" 1)", 12, "\",\" or \")\" was expected, not a number"},
      {"f(2147483648)", 3, "2147483648 is out of the Integer range"},
      {"f(-2147483649)", 3, "-2147483649 is out of the Integer range"},
      {"f(99999999999999999999999)", 3, "out of the Integer range"},
      {"f(&h100000000)", 3, "&h100000000 is out of the Integer range"},
      {"f(-&h80000000)", 3, "-&h80000000 is out of the Integer range"},
      {"f(&h)", 3, "&h must be followed by hexadecimal digits"},
      {"f(12abc)", 5, "unexpected \"a\" in a number"},
      {"f(&b\"9\")", 6, "pairs of hexadecimal digits"},
      {"f(&b\"95 5G\")", 9, "pairs of hexadecimal digits"},
      {"f(&x)", 3, "& begins &h"},
      {"f(-\"a\")", 3, "\"-\" goes only before a number"},
      {"f(日本)", 3, "text outside quotes"},
      {"f(1) g(2)", 6, "the end of the line was expected, not a name"},
      {"f(1,)", 5, "a value was expected, not \")\""},
      {"f(1 + )", 7, "a value was expected"},
      {"f(1; 2)", 4, "unexpected \";\""},
      // The operators.
      {"1 =", 4, "a value was expected, not the end of the line"},
      {"1 = Not 2", 5, "Not after an operator needs parentheses: (Not ...)"},
      {"\"a\" + Not 1", 7, "Not after an operator needs parentheses"},
      {"(1 = 2", 7, "\")\" was expected, not the end of the line"},
      {"(1 = 2))", 8, "the end of the line was expected, not \")\""},
      {"()", 2, "a value was expected, not \")\""},
      {"f(And)", 3, "a value was expected, not \"And\""},
      {"Or 1", 1, "a value was expected, not \"Or\""},
      {"1 Not 2", 3, "the end of the line was expected, not \"Not\""},
      {"Not", 4, "a value was expected, not the end of the line"},
      {"1 == 2", 3, "\"==\" is written \"=\" in BASIC"},
      {"1 != 2", 3, "\"!=\" is written \"<>\" in BASIC"},
      {"1 =< 2", 3, "\"=<\" is written \"<=\" in BASIC"},
      {"1 => 2", 3, "\"=>\" is written \">=\" in BASIC"},
      {"1 >< 2", 3, "\"><\" is written \"<>\" in BASIC"},
      {"1 && 2", 3, "\"&&\" is written And in BASIC"},
      {"1 || 2", 3, "\"||\" is written Or in BASIC"},
      {"1 | 2", 3, "\"|\" is written Or in BASIC"},
      {"!1", 1, "\"!\" is written Not in BASIC"},
      // A byte of the line named in a message is shown safely: a control
      // byte as \xNN, never raw.
      {"f(\x1B[2J)", 3, "unexpected \"\\x1B\""},
      {"1 = \x07", 5, "unexpected \"\\x07\""},
      {"f(\x7F)", 3, "unexpected \"\\x7F\""},
      {"f(-\v99999999999)", 3, "-\\x0B99999999999 is out of the Integer range"},
  };
  for (const auto &c : cases) {
    Expr e;
    size_t end = 0;
    qhost::SyntaxError error;
    ASSERT_EQ(qhost::ParseLine(c.line, &e, &end, &error), LineKind::kError) << c.line;
    EXPECT_EQ(error.column, c.column) << c.line << ": " << error.message;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.line << ": " << error.message;
  }
}

TEST(QhostSyntax, ANulIsNamedAndTheMessageGoesOn) {
  Expr e;
  size_t end = 0;
  qhost::SyntaxError error;
  ASSERT_EQ(qhost::ParseLine(std::string("f(\0)", 4), &e, &end, &error), LineKind::kError);
  EXPECT_EQ(error.column, 3u);
  EXPECT_EQ(error.message, "unexpected \"\\x00\"");
}

// What a message shows of the typed text: each byte of a printable UTF-8
// character as itself, every other byte as \xNN.
TEST(QhostSyntax, MessagesShowOnlyPrintableCharacters) {
  const struct {
    const char *typed, *shown;
  } cases[] = {
      {"a \"表\" é ～", "a \"表\" é ～"},
      {"\x1B[31m\x07\x7F", "\\x1B[31m\\x07\\x7F"},  // ESC, BEL, DEL
      {"\xC2\x85", "\\xC2\\x85"},                   // NEL, a C1 control
      {"a\xE2\x80\xAE"
       "b\xE2\x80\x8B",
       "a\\xE2\\x80\\xAEb\\xE2\\x80\\x8B"},                        // U+202E, U+200B
      {"\xEF\xBB\xBF", "\\xEF\\xBB\\xBF"},                         // U+FEFF
      {"\xEE\x80\x80", "\\xEE\\x80\\x80"},                         // U+E000, private use
      {"\xC0\x80\xED\xA0\x80", "\\xC0\\x80\\xED\\xA0\\x80"},       // overlong NUL, a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},                // beyond U+10FFFF
      {"\xF0\x9F\x98\x80\xE3\x81", "\xF0\x9F\x98\x80\\xE3\\x81"},  // U+1F600, then one cut short
      {"\x95\x5C", "\\x95\\"},  // CP932 is not UTF-8: 95 escaped, 5C a backslash
  };
  for (const auto &c : cases) EXPECT_EQ(qhost::MessageText(c.typed), c.shown) << c.typed;
  EXPECT_EQ(qhost::MessageText(std::string("\0", 1)), "\\x00");
}

// Calls, parentheses and Nots nest up to qhost::kMaxDepth deep; one more is
// refused with a message, however deep the line goes, and never overflows
// the stack.
TEST(QhostSyntax, DeepNestingIsRefusedNotOverflowed) {
  const struct { const char *open, *close; } nestings[] = {{"f(", ")"}, {"(", ")"}, {"Not ", ""}};
  for (const auto &nesting : nestings) {
    for (int depth : {qhost::kMaxDepth, qhost::kMaxDepth + 1, 100000}) {
      std::string line;
      for (int i = 0; i < depth; i++) line += nesting.open;
      line += "1";
      for (int i = 0; i < depth; i++) line += nesting.close;
      Expr e;
      size_t end = 0;
      qhost::SyntaxError error;
      const LineKind kind = qhost::ParseLine(line, &e, &end, &error);
      if (depth == qhost::kMaxDepth) {
        EXPECT_EQ(kind, LineKind::kExpression) << nesting.open << error.message;
        continue;
      }
      ASSERT_EQ(kind, LineKind::kError) << nesting.open << depth;
      EXPECT_EQ(error.message,
                "the expression is nested too deeply: more than 200 calls, parentheses and Nots "
                "inside one another");
      EXPECT_EQ(error.column, qhost::kMaxDepth * std::string(nesting.open).size() + 1);
    }
  }
}

// A long chain is one node, however long: twenty thousand operands of
// every level parse, with the columns of the last ones right (each counted
// once, not from the start of the line).
TEST(QhostSyntax, LongChainsAreFlat) {
  const std::vector<std::string> variables = {"line", "n"};
  const int kOperands = 20000;
  std::string line;
  for (int i = 0; i < kOperands; i++) line += i ? " Or n = \"表\" + line" : "n = \"表\" + line";
  Expr e;
  size_t end = 0;
  qhost::SyntaxError error;
  ASSERT_EQ(qhost::ParseLine(line, &e, &end, &error, variables), LineKind::kExpression);
  ASSERT_EQ(e.kind, Expr::kLogic);
  ASSERT_EQ(e.parts.size(), size_t(kOperands));
  const Expr &last = e.parts.back();
  ASSERT_EQ(last.kind, Expr::kCompare);
  // "n = "表" + line" is 14 characters, and " Or " stands between.
  EXPECT_EQ(last.column, size_t(kOperands - 1) * 18 + 1);
  EXPECT_EQ(last.parts[1].parts[1].column, size_t(kOperands - 1) * 18 + 11);
  ASSERT_EQ(qhost::ParseLine(line + " +", &e, &end, &error, variables), LineKind::kError);
  EXPECT_EQ(error.column, size_t(kOperands) * 18 - 4 + 3);
}

}  // namespace
