// A recursive-descent parser over the tokens of lexer.h, one token of
// look-ahead.  Each level of the syntax (syntax.h) is a loop over its
// operators, so the parse recurses only where the line nests: into a call's
// arguments, parentheses and Not, each counted against kMaxDepth.  Every
// token is read once and every node is moved, never copied, into its
// parent: the parse is linear in the line's length.
#include "tools/qhost/language/parser.h"

#include "host/ascii_case.h"
#include "tools/qhost/io/message_text.h"
#include "tools/qhost/language/lexer.h"

namespace qhost {

namespace {

std::string Describe(const Token &t) {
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
    case Token::kOperator: return std::string("\"") + OperatorText(t.op) + "\"";
    case Token::kNot: return "\"Not\"";
  }
  return "?";
}

// The levels of binary operators, loosest first.
enum class Level { kOr, kAnd, kCompare, kJoin };

bool OfLevel(const Token &t, Level level) {
  if (level == Level::kJoin) return t.kind == Token::kPlus;
  if (t.kind != Token::kOperator) return false;
  switch (level) {
    case Level::kOr: return t.op == Operator::kOr || t.op == Operator::kXor;
    case Level::kAnd: return t.op == Operator::kAnd;
    default: return t.op <= Operator::kGreaterEqual;
  }
}

Expr::Kind ChainKind(Level level) {
  return level == Level::kJoin      ? Expr::kJoin
         : level == Level::kCompare ? Expr::kCompare
                                    : Expr::kLogic;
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

  // expression := conjunction { ( Or | Xor ) conjunction }, at `depth`
  // nestings.
  bool Expression(Expr *expr, int depth) { return Chain(expr, depth, Level::kOr); }

  bool Fail(size_t column, const std::string &message) {
    error_->column = column;
    error_->message = message;
    return false;
  }
  bool Unexpected(const std::string &wanted) {
    return Fail(token_.column, wanted + " was expected, not " + Describe(token_));
  }

 private:
  bool Advance() {
    lastEnd_ = token_.end;
    return lexer_.Next(&token_, error_);
  }

  // A call, parenthesis or Not at `column` that would go beyond kMaxDepth.
  bool TooDeep(size_t column) {
    return Fail(column, "the expression is nested too deeply: more than " +
                            std::to_string(kMaxDepth) +
                            " calls, parentheses and Nots inside one another");
  }

  // What a chain of `level` is made of: the next level, a negation below And.
  bool Below(Expr *expr, int depth, Level level) {
    switch (level) {
      case Level::kOr: return Chain(expr, depth, Level::kAnd);
      case Level::kAnd: return Negation(expr, depth);
      case Level::kCompare: return Chain(expr, depth, Level::kJoin);
      case Level::kJoin: return Operand(expr, depth);
    }
    return false;
  }

  // Operands of `level` joined by its operators, from the left: one node
  // for the whole chain, or the operand itself when it stands alone.
  bool Chain(Expr *expr, int depth, Level level) {
    Expr first;
    if (!Below(&first, depth, level)) return false;
    if (!OfLevel(token_, level)) {
      *expr = std::move(first);
      return true;
    }
    Expr chain;
    chain.kind = ChainKind(level);
    chain.column = first.column;
    chain.parts.push_back(std::move(first));
    while (OfLevel(token_, level)) {
      const Operator op = token_.op;
      if (!Advance()) return false;
      Expr next;
      if (!Below(&next, depth, level)) return false;
      next.before = op;
      chain.parts.push_back(std::move(next));
    }
    *expr = std::move(chain);
    return true;
  }

  // negation := Not negation | comparison
  bool Negation(Expr *expr, int depth) {
    if (token_.kind != Token::kNot) return Chain(expr, depth, Level::kCompare);
    if (depth + 1 > kMaxDepth) return TooDeep(token_.column);
    Expr negation;
    negation.kind = Expr::kNot;
    negation.column = token_.column;
    negation.parts.resize(1);
    if (!Advance() || !Negation(&negation.parts[0], depth + 1)) return false;
    *expr = std::move(negation);
    return true;
  }

  bool Integer(Sign sign, size_t begin, size_t column, Expr *expr) {
    // The value with its sign, in 64 bits, where no 32-bit case can overflow.
    int64_t value = static_cast<int64_t>(token_.magnitude);
    if (token_.kind == Token::kHex && token_.magnitude <= 0xFFFFFFFFu && value > INT32_MAX)
      value -= int64_t{1} << 32;  // the 32-bit pattern
    if (sign == Sign::kMinus) value = -value;
    if (token_.magnitude > 0xFFFFFFFFu || value < INT32_MIN || value > INT32_MAX) {
      std::string written = MessageText(line_.substr(begin, token_.end - begin));
      return Fail(column,
                  written + " is out of the Integer range -2147483648 to 2147483647" +
                      std::string(token_.kind == Token::kHex ? " (&h0 to &hFFFFFFFF)" : ""));
    }
    expr->kind = Expr::kInteger;
    expr->integer = static_cast<int32_t>(value);
    return Advance();
  }

  // Into `expr`, a new node.
  bool Operand(Expr *expr, int depth) {
    expr->column = token_.column;
    switch (token_.kind) {
      case Token::kText:
        expr->kind = Expr::kText;
        expr->text = std::move(token_.text);
        return Advance();
      case Token::kBytes:
        expr->kind = Expr::kBytes;
        expr->text = std::move(token_.text);
        return Advance();
      case Token::kDecimal:
      case Token::kHex: return Integer(Sign::kNone, token_.begin, token_.column, expr);
      case Token::kMinus: {
        const size_t begin = token_.begin, column = token_.column;
        if (!Advance()) return false;
        if (token_.kind != Token::kDecimal && token_.kind != Token::kHex)
          return Fail(column, "\"-\" goes only before a number");
        return Integer(Sign::kMinus, begin, column, expr);
      }
      case Token::kName:
        if (host::SameName(token_.text, "nil")) {
          expr->kind = Expr::kNil;
          return Advance();
        }
        return CallOrVariable(expr, depth);
      case Token::kOpen: {
        if (depth + 1 > kMaxDepth) return TooDeep(token_.column);
        if (!Advance() || !Expression(expr, depth + 1)) return false;
        if (token_.kind != Token::kClose) return Unexpected("\")\"");
        return Advance();
      }
      case Token::kNot:
        return Fail(token_.column, "Not after an operator needs parentheses: (Not ...)");
      default: return Unexpected("a value");
    }
  }

  // A name followed by "(" is a call; one of the variables stands alone.
  bool CallOrVariable(Expr *expr, int depth) {
    const size_t column = token_.column;
    expr->text = std::move(token_.text);
    if (!Advance()) return false;
    if (token_.kind == Token::kOpen)
      return depth + 1 > kMaxDepth ? TooDeep(column) : Call(expr, depth);
    for (size_t i = 0; i < variables_.size(); i++) {
      if (host::SameName(expr->text, variables_[i].c_str())) {
        expr->kind = Expr::kVariable;
        expr->variable = i;
        return true;
      }
    }
    if (variables_.empty()) return Unexpected("\"(\" after " + expr->text);
    std::string known;
    for (size_t i = 0; i < variables_.size(); i++)
      known += (i == 0 ? "" : i + 1 < variables_.size() ? ", " : " and ") + variables_[i];
    return Fail(column, "no variable named " + expr->text + " (--each and --filter know " + known +
                            "); a call is written " + expr->text + "(...)");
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
