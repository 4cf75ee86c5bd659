#include "tools/qhost/language/program.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "host/call_check.h"  // KindName
#include "tools/qhost/io/fence.h"

namespace qhost {

const std::vector<std::string> &LineVariables() {
  static const std::vector<std::string> names = {"line", "n"};
  return names;
}

// A join's text, in a buffer that the next run of the join writes again:
// bytes[0] is the record's buffer byte, the text follows.  The bytes past
// the text are fenced while the record is lent.
struct Program::Joined {
  unsigned char *bytes = nullptr;
  size_t capacity = 0;  // the text's room: the buffer holds capacity + 1 bytes
  HostStringRecord record{};
  Fence fence;

  ~Joined() {
    fence.Lower();
    free(bytes);
  }
};

namespace {

size_t LengthOf(HostString s) { return s ? static_cast<size_t>(s->length) : 0; }

// Negative, 0 or positive as Q_StrComp(a, b, 0) is: the first differing
// byte decides, each read as a signed 8-bit number, else the length.  Reads
// only the strings' bytes; a null handle is the empty string.
int OrderOfBytes(HostString a, HostString b) {
  const size_t m = LengthOf(a), n = LengthOf(b);
  const unsigned char *x = m ? a->buffer + 1 : nullptr, *y = n ? b->buffer + 1 : nullptr;
  for (size_t i = 0; i < m && i < n; i++) {
    if (x[i] != y[i])
      return static_cast<signed char>(x[i]) < static_cast<signed char>(y[i]) ? -1 : 1;
  }
  return m < n ? -1 : m > n ? 1 : 0;
}

bool SameBytes(HostString a, HostString b) {
  const size_t n = LengthOf(a);
  return n == LengthOf(b) && (n == 0 || memcmp(a->buffer + 1, b->buffer + 1, n) == 0);
}

// BASIC's Integer of a truth: True is -1, every bit set.
int32_t Truth(bool holds) { return holds ? -1 : 0; }

// Whether comparison `op` holds of two values whose order is `order`
// (negative, 0, positive).
bool Holds(Operator op, int order) {
  switch (op) {
    case Operator::kEqual: return order == 0;
    case Operator::kNotEqual: return order != 0;
    case Operator::kLess: return order < 0;
    case Operator::kGreater: return order > 0;
    case Operator::kLessEqual: return order <= 0;
    case Operator::kGreaterEqual: return order >= 0;
    default: return false;
  }
}

}  // namespace

Program::Program(host::Host &host, host::StringArena *arena) : host_(host), arena_(arena) {}

Program::~Program() {
  Release(0, slots_.size());
  // Newest first: the host finds a string from its newest, so that a
  // million literals go in linear time.
  for (auto s = literals_.rbegin(); s != literals_.rend(); ++s) host_.Release(*s);
}

bool Program::TakesBuilt(const Step &step) const {
  for (size_t i = step.first; i < step.first + step.count; i++) {
    if (built_[i]) return true;
  }
  return false;
}

size_t Program::Slots(size_t count) {
  size_t first = slots_.size();
  slots_.resize(first + count, host::Argument::Int(0));
  built_.resize(first + count, false);
  return first;
}

// Lays out the slots and steps of `expr`, whose value goes to slot `into`,
// checked in the interactive mode's order: a call's method and count before
// its arguments, each argument as soon as its own steps are laid out.
bool Program::Emit(const Catalog &catalog, const Expr &expr, Bindings bindings, size_t into,
                   Kind *kind, EvalError *error) {
  switch (expr.kind) {
    case Expr::kInteger:
      slots_[into] = host::Argument::Int(expr.integer);
      *kind = Kind::kInteger;
      return true;
    case Expr::kNil:
      slots_[into] = host::Argument::Str(nullptr);
      *kind = Kind::kNil;
      return true;
    case Expr::kBytes:
    case Expr::kText: {
      std::string bytes = expr.text;
      if (expr.kind == Expr::kText && !TextBytes(expr, &bytes, error)) return false;
      literals_.push_back(host_.NewString(bytes));
      slots_[into] = host::Argument::Str(literals_.back());
      *kind = Kind::kString;
      return true;
    }
    case Expr::kVariable:
      if (bindings == Bindings::kNone) return NotBound(expr, error);
      if (expr.variable == kLineText) {
        slots_[into] = host::Argument::Str(nullptr);
        lineSlots_.push_back(into);
        *kind = Kind::kString;
      } else {
        numberSlots_.push_back(into);
        *kind = Kind::kInteger;
      }
      return true;
    case Expr::kJoin: {
      Step step{Step::kJoin};
      step.count = expr.parts.size();
      step.first = Slots(step.count);
      for (size_t i = 0; i < step.count; i++) {
        const Expr &part = expr.parts[i];
        Kind partKind;
        if (!Emit(catalog, part, bindings, step.first + i, &partKind, error)) return false;
        if (partKind == Kind::kNone) return GivesNoResult(part, error);
        if (partKind == Kind::kInteger)
          return NotJoinable(part, host::KindName(host::Value::Int(0)), error);
      }
      step.into = into;
      step.takesBuilt = TakesBuilt(step);
      step.join = joins_.size();
      joins_.push_back(std::make_unique<Joined>());
      steps_.push_back(step);
      *kind = Kind::kString;
      return true;
    }
    case Expr::kCall: {
      Step step{Step::kCall};
      step.method = FindMethod(catalog, expr, error);
      if (!step.method) return false;
      if (!CheckCount(*step.method, expr, error)) return false;
      step.count = expr.parts.size();
      step.first = Slots(step.count);
      for (size_t i = 0; i < step.count; i++) {
        const Expr &argument = expr.parts[i];
        Kind argumentKind;
        if (!Emit(catalog, argument, bindings, step.first + i, &argumentKind, error)) return false;
        if (argumentKind == Kind::kNone) return GivesNoResult(argument, error);
        if (!CheckArgument(*step.method, expr, i, Sample(argumentKind), error)) return false;
      }
      step.into = into;
      step.takesBuilt = TakesBuilt(step);
      steps_.push_back(step);
      switch (step.method->signature.result) {
        case host::Type::kInteger: *kind = Kind::kInteger; break;
        case host::Type::kString:
          built_[into] = true;
          *kind = Kind::kString;
          break;
        case host::Type::kNone: *kind = Kind::kNone; break;
      }
      return true;
    }
    case Expr::kCompare:
    case Expr::kLogic:
      *kind = Kind::kInteger;
      return EmitChain(catalog, expr, bindings, into, error);
    case Expr::kNot: {
      assert(expr.parts.size() == 1);
      Step step{Step::kNot};
      step.first = Slots(1);
      const Expr &operand = expr.parts[0];
      Kind operandKind;
      if (!Emit(catalog, operand, bindings, step.first, &operandKind, error)) return false;
      if (operandKind == Kind::kNone) return GivesNoResult(operand, error);
      if (operandKind != Kind::kInteger)
        return NotLogical(operand, "Not", host::KindName(Sample(operandKind)), error);
      step.into = into;
      steps_.push_back(step);
      *kind = Kind::kInteger;
      return true;
    }
  }
  return false;
}

host::Value Program::Sample(Kind kind) {
  return kind == Kind::kInteger  ? host::Value::Int(0)
         : kind == Kind::kString ? host::Value::Str("")
                                 : host::Value::Null();
}

// A chain of comparisons, or of And, Or and Xor: each operand laid out and
// checked in turn, and after each but the first the step of the operator
// before it, which takes the first operand, or else what the steps before
// it gave, and this operand.  Only the first comparison of a chain can take
// Strings: what it gives is an Integer.
bool Program::EmitChain(const Catalog &catalog, const Expr &expr, Bindings bindings, size_t into,
                        EvalError *error) {
  assert(expr.parts.size() >= 2);
  const size_t first = Slots(expr.parts.size());
  const bool logic = expr.kind == Expr::kLogic;
  Kind left = Kind::kInteger;
  for (size_t i = 0; i < expr.parts.size(); i++) {
    const Expr &part = expr.parts[i];
    const Operator op = expr.parts[i == 0 ? 1 : i].before;
    Kind kind;
    if (!Emit(catalog, part, bindings, first + i, &kind, error)) return false;
    if (kind == Kind::kNone) return GivesNoResult(part, error);
    if (logic && kind != Kind::kInteger)
      return NotLogical(part, OperatorText(op), host::KindName(Sample(kind)), error);
    if (i == 0) {
      left = kind;
      continue;
    }
    if ((left == Kind::kInteger) != (kind == Kind::kInteger))
      return NotComparable(part, op, left == Kind::kInteger, host::KindName(Sample(kind)), error);
    Step step{logic                    ? Step::kLogic
              : left == Kind::kInteger ? Step::kCompareIntegers
                                       : Step::kCompareStrings};
    step.oper = op;
    step.first = i == 1 ? first : into;
    step.second = first + i;
    step.into = into;
    step.takesBuilt = built_[step.first] || built_[step.second];
    steps_.push_back(step);
    left = Kind::kInteger;
  }
  return true;
}

void Program::Operate(const Step &step) {
  const host::Argument &a = slots_[step.first], &b = slots_[step.second];
  int32_t value = 0;
  switch (step.op) {
    case Step::kCompareIntegers:
      value = Truth(Holds(step.oper, a.number < b.number ? -1 : a.number > b.number));
      break;
    case Step::kCompareStrings: {
      // memcmp settles = and <> at once; an order reads the bytes as signed.
      const bool equality = step.oper == Operator::kEqual || step.oper == Operator::kNotEqual;
      value = Truth(Holds(
          step.oper, equality ? !SameBytes(a.string, b.string) : OrderOfBytes(a.string, b.string)));
      break;
    }
    case Step::kLogic:
      value = step.oper == Operator::kAnd  ? a.number & b.number
              : step.oper == Operator::kOr ? a.number | b.number
                                           : a.number ^ b.number;
      break;
    case Step::kNot: value = ~a.number; break;
    default: break;
  }
  if (step.takesBuilt) {
    Release(step.first, step.first + 1);
    Release(step.second, step.second + 1);
  }
  slots_[step.into] = host::Argument::Int(value);
}

bool Program::Compile(const Catalog &catalog, const Expr &expr, Bindings bindings,
                      EvalError *error) {
  Kind kind;
  if (!Emit(catalog, expr, bindings, Slots(1), &kind, error)) return false;
  type_ = kind == Kind::kInteger ? host::Type::kInteger
          : kind == Kind::kNone  ? host::Type::kNone
                                 : host::Type::kString;
  return true;
}

LineKind Program::Prepare(const Catalog &catalog, const std::string &text, Bindings bindings,
                          size_t *end, EvalError *error) {
  Expr expr;
  SyntaxError syntax;
  LineKind kind = ParseLine(text, &expr, end, &syntax, LineVariables());
  if (kind == LineKind::kError) {
    error->column = syntax.column;
    error->message = syntax.message;
  }
  if (kind == LineKind::kExpression && !Compile(catalog, expr, bindings, error))
    kind = LineKind::kError;
  return kind;
}

bool Program::SearchesLine(std::string *key, bool *folded) const {
  // The searches, as registered: each takes (start, source, find).
  static const struct {
    const char *name;
    bool folded;
  } kSearches[] = {{"Q_InStr", true},     {"Q_InStrB", false},     {"Q_InStrComp", false},
                   {"Q_InBackStr", true}, {"Q_InBackStrB", false}, {"Q_InBackStrComp", false}};
  if (steps_.empty() || canFail()) return false;
  // The last step laid out gives the answer: the search, or a comparison of
  // its answer with a constant that does not hold where the search gives 0
  // (`Q_InStr(1, line, "x") > 0`), laid out right after the search, as the
  // constant has no step.
  const Step &last = steps_.back();
  const bool compared = last.op == Step::kCompareIntegers;
  if (compared && steps_.size() < 2) return false;
  const Step &root = compared ? steps_[steps_.size() - 2] : last;
  const size_t answer = compared ? root.into : 0;  // the slot of the search's answer
  if (compared) {
    const bool left = answer == last.first;
    const size_t constant = left ? last.second : last.first;
    if ((!left && answer != last.second) || !IsConstant(constant)) return false;
    const int32_t c = slots_[constant].number;
    if (Holds(last.oper, left ? (0 < c ? -1 : 0 > c) : (c < 0 ? -1 : c > 0))) return false;
  }
  if (root.op != Step::kCall || root.into != answer || root.count != 3) return false;
  const host::Signature &signature = root.method->signature;
  const std::vector<host::Parameter> &given = signature.parameters;
  if (signature.result != host::Type::kInteger || given[1].type != host::Type::kString ||
      given[2].type != host::Type::kString)
    return false;
  const size_t source = root.first + 1, find = root.first + 2;
  const HostString literal = slots_[find].string;
  const bool isLine = std::find(lineSlots_.begin(), lineSlots_.end(), source) != lineSlots_.end();
  const bool isLiteral =
      !built_[find] && std::find(literals_.begin(), literals_.end(), literal) != literals_.end();
  if (!isLine || !isLiteral || LengthOf(literal) == 0) return false;
  for (const auto &search : kSearches) {
    if (signature.name != search.name) continue;
    key->assign(reinterpret_cast<const char *>(literal->buffer + 1), LengthOf(literal));
    *folded = search.folded;
    return true;
  }
  return false;
}

bool Program::IsConstant(size_t slot) const {
  for (const Step &step : steps_)
    if (step.into == slot) return false;
  return std::find(lineSlots_.begin(), lineSlots_.end(), slot) == lineSlots_.end() &&
         std::find(numberSlots_.begin(), numberSlots_.end(), slot) == numberSlots_.end();
}

void Program::Release(size_t from, size_t to) {
  if (arena_) return;  // the caller clears the arena
  for (size_t i = from; i < to; i++) {
    if (!built_[i]) continue;
    host_.Release(slots_[i].string);
    slots_[i].string = nullptr;
  }
}

// Writes the parts into the join's buffer; false, with every string built
// so far released, when the text would not fit a host string.
bool Program::Join(const Step &step) {
  Joined &joined = *joins_[step.join];
  const host::Argument *parts = &slots_[step.first];
  size_t length = 0;
  bool fits = true;
  for (size_t i = 0; i < step.count && fits; i++) {
    size_t part = LengthOf(parts[i].string);
    fits = part <= INT32_MAX - length;
    length += fits ? part : 0;
  }
  joined.fence.Lower();
  if (fits && (!joined.bytes || length > joined.capacity)) {
    auto *larger = static_cast<unsigned char *>(realloc(joined.bytes, length + 1));
    fits = larger != nullptr;
    if (fits) {
      joined.bytes = larger;
      joined.capacity = length;
    }
  }
  if (!fits) {
    Release(0, slots_.size());
    return false;
  }
  unsigned char *to = joined.bytes + 1;
  for (size_t i = 0; i < step.count; i++) {
    size_t part = LengthOf(parts[i].string);
    if (part) memcpy(to, parts[i].string->buffer + 1, part);
    to += part;
  }
  if (step.takesBuilt) Release(step.first, step.first + step.count);
  joined.bytes[0] = 0;
  joined.record.buffer = joined.bytes;
  joined.record.length = static_cast<intptr_t>(length);
  joined.fence.Raise(joined.bytes, joined.bytes + 1, length, joined.bytes + 1 + joined.capacity);
  slots_[step.into] = host::Argument::Str(&joined.record);
  return true;
}

bool Program::Run(HostString line, int32_t n, Answer *answer) {
  if (built_[0]) Release(0, 1);  // the last answer
  for (size_t slot : lineSlots_) slots_[slot].string = line;
  for (size_t slot : numberSlots_) slots_[slot].number = n;
  for (const Step &step : steps_) {
    if (step.op == Step::kJoin) {
      if (!Join(step)) return false;
      continue;
    }
    if (step.op != Step::kCall) {
      Operate(step);
      continue;
    }
    HostString made = nullptr;
    const bool placed = place_.room && step.into == 0;  // the answer
    if (placed) arena_->PlaceNext(place_);
    int32_t number = host_.CallPrepared(step.method, &slots_[step.first], step.count, &made);
    if (placed) arena_->PlaceNext({nullptr, nullptr});
    if (step.takesBuilt) Release(step.first, step.first + step.count);
    slots_[step.into] = step.method->signature.result == host::Type::kInteger
                            ? host::Argument::Int(number)
                            : host::Argument::Str(made);
  }
  const host::Argument &result = slots_[0];
  answer->type = type_;
  answer->integer = result.number;
  answer->text = result.string ? result.string->buffer + 1 : nullptr;
  answer->length = LengthOf(result.string);
  return true;
}

}  // namespace qhost
