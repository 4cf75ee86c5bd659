// qhost's call syntax, tested directly: the parse of every construct, its
// end and columns, and the errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/qhost/io/cp932.h"  // HexBytes
#include "tools/qhost/language/parser.h"

namespace {

using qhost::Expr;
using qhost::LineKind;

// A compact picture of a parse: Q_Mid(T"ab", I2, I-1), B"95 5C", Nil, J(...),
// V1 (the variable of index 1).
std::string Picture(const Expr &e) {
  switch (e.kind) {
    case Expr::kVariable: return "V" + std::to_string(e.variable);
    case Expr::kInteger: return "I" + std::to_string(e.integer);
    case Expr::kText: return "T\"" + e.text + "\"";
    case Expr::kBytes: return "B\"" + qhost::HexBytes(e.text) + "\"";
    case Expr::kNil: return "Nil";
    case Expr::kJoin:
    case Expr::kCall: {
      std::string s = e.kind == Expr::kJoin ? "J" : e.name;
      s += "(";
      for (size_t i = 0; i < e.parts.size(); i++) s += (i ? ", " : "") + Picture(e.parts[i]);
      return s + ")";
    }
  }
  return "?";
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
  for (const auto &c : cases) {
    Expr e;
    size_t end = 0;
    qhost::SyntaxError error;
    ASSERT_EQ(qhost::ParseLine(c.line, &e, &end, &error), LineKind::kExpression)
        << c.line << ": column " << error.column << ": " << error.message;
    EXPECT_EQ(Picture(e), c.picture) << c.line;
  }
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
  for (const auto &c : cases) {
    Expr e;
    size_t end = 0;
    qhost::SyntaxError error;
    ASSERT_EQ(qhost::ParseLine(c.line, &e, &end, &error, variables), LineKind::kExpression)
        << c.line << ": " << error.message;
    EXPECT_EQ(Picture(e), c.picture) << c.line;
  }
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

TEST(QhostSyntax, DeepNestingIsRefusedNotOverflowed) {
  std::string line;
  for (int i = 0; i < 100000; i++) line += "f(";
  Expr e;
  size_t end = 0;
  qhost::SyntaxError error;
  ASSERT_EQ(qhost::ParseLine(line, &e, &end, &error), LineKind::kError);
  EXPECT_NE(error.message.find("nested too deeply"), std::string::npos) << error.message;
}

}  // namespace
