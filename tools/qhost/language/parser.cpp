// A recursive-descent parser over the tokens of lexer.h; one token of
// look-ahead.
#include "tools/qhost/language/parser.h"

#include <strings.h>

#include "tools/qhost/language/lexer.h"

namespace qhost {

namespace {

constexpr int kMaxDepth = 200;  // nesting beyond this is refused, not a stack overflow

const char *Describe(const Token &t) {
  switch (t.kind) {
    case Token::kEnd: return "the end of the line";
    case Token::kName: return "a name";
    case Token::kText: return "a string";
    case Token::kBytes: return "a bytes literal";
    case Token::kDecimal:
    case Token::kHex: return "a number";
    case Token::kOpen: return "\"(\"";
    case Token::kClose: return "\")\"";
    case Token::kComma: return "\",\"";
    case Token::kPlus: return "\"+\"";
    case Token::kMinus: return "\"-\"";
  }
  return "?";
}

// The sign written before a number.
enum class Sign { kNone, kMinus };

class Parser {
 public:
  Parser(const std::string &line, const std::vector<std::string> &variables, SyntaxError *error)
      : line_(line), variables_(variables), lexer_(line), error_(error) {}

  bool Start() { return Advance(); }
  const Token &Peek() const { return token_; }
  size_t lastEnd() const { return lastEnd_; }

  bool Expression(Expr *expr, int depth) {
    if (depth > kMaxDepth) return Fail(token_.begin, "the calls are nested too deeply");
    Expr first;
    if (!Operand(&first, depth)) return false;
    if (token_.kind != Token::kPlus) {
      *expr = std::move(first);
      return true;
    }
    Expr join;
    join.kind = Expr::kJoin;
    join.column = first.column;
    join.parts.push_back(std::move(first));
    while (token_.kind == Token::kPlus) {
      if (!Advance()) return false;
      Expr next;
      if (!Operand(&next, depth)) return false;
      join.parts.push_back(std::move(next));
    }
    *expr = std::move(join);
    return true;
  }

  bool Fail(size_t at, const std::string &message) {
    error_->column = ColumnAt(line_, at);
    error_->message = message;
    return false;
  }
  bool Unexpected(const std::string &wanted) {
    return Fail(token_.begin, wanted + " was expected, not " + Describe(token_));
  }

 private:
  bool Advance() {
    lastEnd_ = token_.end;
    return lexer_.Next(&token_, error_);
  }

  bool Integer(Sign sign, size_t begin, Expr *expr) {
    // The value with its sign, in 64 bits, where no 32-bit case can overflow.
    int64_t value = static_cast<int64_t>(token_.magnitude);
    if (token_.kind == Token::kHex && token_.magnitude <= 0xFFFFFFFFu && value > INT32_MAX)
      value -= int64_t{1} << 32;  // the 32-bit pattern
    if (sign == Sign::kMinus) value = -value;
    if (token_.magnitude > 0xFFFFFFFFu || value < INT32_MIN || value > INT32_MAX) {
      std::string written = line_.substr(begin, token_.end - begin);
      return Fail(begin, written + " is out of the Integer range -2147483648 to 2147483647" +
                             std::string(token_.kind == Token::kHex ? " (&h0 to &hFFFFFFFF)" : ""));
    }
    expr->kind = Expr::kInteger;
    expr->integer = static_cast<int32_t>(value);
    return Advance();
  }

  bool Operand(Expr *expr, int depth) {
    *expr = Expr{};
    expr->column = ColumnAt(line_, token_.begin);
    switch (token_.kind) {
      case Token::kText:
        expr->kind = Expr::kText;
        expr->text = token_.text;
        return Advance();
      case Token::kBytes:
        expr->kind = Expr::kBytes;
        expr->text = token_.text;
        return Advance();
      case Token::kDecimal:
      case Token::kHex: return Integer(Sign::kNone, token_.begin, expr);
      case Token::kMinus: {
        size_t begin = token_.begin;
        if (!Advance()) return false;
        if (token_.kind != Token::kDecimal && token_.kind != Token::kHex)
          return Fail(begin, "\"-\" goes only before a number");
        return Integer(Sign::kMinus, begin, expr);
      }
      case Token::kName:
        if (strcasecmp(token_.text.c_str(), "nil") == 0) {
          expr->kind = Expr::kNil;
          return Advance();
        }
        return CallOrVariable(expr, depth);
      default: return Unexpected("a value");
    }
  }

  // A name followed by "(" is a call; one of the variables stands alone.
  bool CallOrVariable(Expr *expr, int depth) {
    size_t begin = token_.begin;
    expr->name = token_.text;
    if (!Advance()) return false;
    if (token_.kind == Token::kOpen) return Call(expr, depth);
    for (size_t i = 0; i < variables_.size(); i++) {
      if (strcasecmp(variables_[i].c_str(), expr->name.c_str()) == 0) {
        expr->kind = Expr::kVariable;
        expr->variable = i;
        return true;
      }
    }
    if (variables_.empty()) return Unexpected("\"(\" after " + expr->name);
    std::string known;
    for (size_t i = 0; i < variables_.size(); i++)
      known += (i == 0 ? "" : i + 1 < variables_.size() ? ", " : " and ") + variables_[i];
    return Fail(begin, "no variable named " + expr->name + " (--each and --filter know " + known +
                           "); a call is written " + expr->name + "(...)");
  }

  // At the "(" after the method's name.
  bool Call(Expr *expr, int depth) {
    expr->kind = Expr::kCall;
    if (!Advance()) return false;
    if (token_.kind == Token::kClose) return Advance();
    for (;;) {
      Expr argument;
      if (!Expression(&argument, depth + 1)) return false;
      expr->parts.push_back(std::move(argument));
      if (token_.kind == Token::kClose) return Advance();
      if (token_.kind != Token::kComma) return Unexpected("\",\" or \")\"");
      if (!Advance()) return false;
    }
  }

  const std::string &line_;
  const std::vector<std::string> &variables_;
  Lexer lexer_;
  SyntaxError *error_;
  Token token_;
  size_t lastEnd_ = 0;
};

}  // namespace

LineKind ParseLine(const std::string &line, Expr *expr, size_t *end, SyntaxError *error,
                   const std::vector<std::string> &variables) {
  Parser parser(line, variables, error);
  if (!parser.Start()) return LineKind::kError;
  if (parser.Peek().kind == Token::kEnd) return LineKind::kEmpty;
  if (!parser.Expression(expr, 0)) return LineKind::kError;
  if (parser.Peek().kind != Token::kEnd) {
    parser.Unexpected("the end of the line");
    return LineKind::kError;
  }
  *end = parser.lastEnd();
  return LineKind::kExpression;
}

}  // namespace qhost
