#include "tools/qhost/language/program.h"

#include <stdlib.h>
#include <string.h>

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

}  // namespace

Program::Program(host::Host &host) : host_(host) {}

Program::~Program() {
  Release(0, slots_.size());
  for (HostString s : literals_) host_.Release(s);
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
        // A value of the kind, for the check and its message.
        host::Value sample = argumentKind == Kind::kInteger  ? host::Value::Int(0)
                             : argumentKind == Kind::kString ? host::Value::Str("")
                                                             : host::Value::Null();
        if (!CheckArgument(*step.method, expr, i, sample, error)) return false;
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
  }
  return false;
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

void Program::Release(size_t from, size_t to) {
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
    HostString made = nullptr;
    int32_t number = host_.CallPrepared(step.method, &slots_[step.first], step.count, &made);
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
