/*
 * Evaluates a parsed expression by walking its tree. Evaluate turns a literal into a host value
 * itself and hands a call to Call; a call's arguments and a join's parts come back to Evaluate
 * through Value, which refuses a call without result. The first failure fills the EvalError and
 * unwinds the whole walk as false, so nothing to its right is evaluated or called.
 */
#include "tools/qhost/evaluate.h"

#include <algorithm>
#include <vector>

#include "host/call_check.h"
#include "tools/qhost/cp932.h"
#include "tools/qhost/utf8.h"

namespace qhost {

namespace {

// Gives false whatever the message, so that a caller can end with it, or put it after "||", where
// it runs only when the check before it has failed.
bool Fail(const Expr &at, const std::string &message, EvalError *error) {
  error->column = at.column;
  error->message = message;
  return false;
}

// Declared ahead because Call needs it for the arguments, and it leads back to Call through
// Evaluate.
bool Value(const Catalog &catalog, const Expr &expr, host::Value *value, EvalError *error);

// The count is checked before the arguments are evaluated and each argument
// as soon as it is, so that the message is about the leftmost fault.
bool Call(const Catalog &catalog, const Expr &expr, Result *result, EvalError *error) {
  const host::Method *method = FindMethod(catalog, expr, error);
  if (!method) return false;
  if (!CheckCount(*method, expr, error)) return false;
  std::vector<host::Value> args(expr.parts.size());
  for (size_t i = 0; i < args.size(); i++) {
    if (!Value(catalog, expr.parts[i], &args[i], error)) return false;
    if (!CheckArgument(*method, expr, i, args[i], error)) return false;
  }
  std::string why;
  // A failure of the call itself is reported at the call's column, a misfit argument at the
  // argument's own.
  if (!catalog.Host().Call(*method, args, &result->value, &why)) return Fail(expr, why, error);
  result->nothing = method->signature.result == host::Type::kNone;
  return true;
}

// An expression used as a value: every kind but a call without result.
bool Value(const Catalog &catalog, const Expr &expr, host::Value *value, EvalError *error) {
  Result r;
  if (!Evaluate(catalog, expr, &r, error)) return false;
  // Tested here and not in Evaluate, so that a call without result may stand alone as a whole
  // expression, but not as an argument or as part of a join.
  if (r.nothing) return GivesNoResult(expr, error);
  *value = r.value;
  return true;
}

}  // namespace

const host::Method *FindMethod(const Catalog &catalog, const Expr &call, EvalError *error) {
  const host::Method *method = catalog.Host().Find(call.name, host::Host::Case::kIgnored);
  if (method) return method;
  std::string message = "no method named " + call.name + " is registered";
  std::vector<std::string> near = catalog.Nearest(call.name);
  for (size_t i = 0; i < near.size(); i++) message += (i ? ", " : "; nearest: ") + near[i];
  Fail(call, message, error);
  return nullptr;
}

bool CheckCount(const host::Method &method, const Expr &call, EvalError *error) {
  std::string why;
  return host::CountFits(method, call.parts.size(), &why) || Fail(call, why, error);
}

bool CheckArgument(const host::Method &method, const Expr &call, size_t index,
                   const host::Value &value, EvalError *error) {
  std::string why;
  return host::ArgumentFits(method, index, value, &why) || Fail(call.parts[index], why, error);
}

bool TextBytes(const Expr &text, std::string *bytes, EvalError *error) {
  std::string what;
  size_t bad = 0;
  if (ToCp932(text.text, bytes, &bad, &what)) return true;
  // Past the opening quote; a quote in the text was written as two.
  auto before = text.text.begin() + static_cast<ptrdiff_t>(Utf8CharOffset(text.text, bad));
  // `bad` counts characters of the unescaped text, so each quote before the fault adds one more
  // column. For "a""é" with its opening quote at column 5, the text is a"é and bad is 2; one quote
  // precedes it, which gives 5 + 1 + 2 + 1 = 9, the column of é.
  error->column =
      text.column + 1 + bad + static_cast<size_t>(std::count(text.text.begin(), before, '"'));
  error->message = "the text has no CP932 form for " + what + "; write such bytes as &b\"..\"";
  return false;
}

bool GivesNoResult(const Expr &call, EvalError *error) {
  return Fail(call, call.name + " gives no result", error);
}

bool NotJoinable(const Expr &part, const char *kind, EvalError *error) {
  return Fail(part, std::string("\"+\" joins strings, not ") + kind, error);
}

bool Evaluate(const Catalog &catalog, const Expr &expr, Result *result, EvalError *error) {
  *result = Result{};
  switch (expr.kind) {
    case Expr::kInteger: result->value = host::Value::Int(expr.integer); return true;
    // The reset above has already left the default Value, and `nothing` is false, so nil may be
    // used as an argument.
    case Expr::kNil: return true;
    case Expr::kBytes: result->value = host::Value::Str(expr.text); return true;
    case Expr::kText: {
      std::string bytes;
      if (!TextBytes(expr, &bytes, error)) return false;
      result->value = host::Value::Str(bytes);
      return true;
    }
    case Expr::kJoin: {
      std::string joined;
      for (const Expr &part : expr.parts) {
        host::Value v;
        if (!Value(catalog, part, &v, error)) return false;
        // Stops before the later parts are evaluated, so calls in them are not made.
        if (v.kind != host::Value::kString) return NotJoinable(part, host::KindName(v), error);
        joined += v.bytes;
      }
      result->value = host::Value::Str(joined);
      return true;
    }
    case Expr::kCall: return Call(catalog, expr, result, error);
    case Expr::kVariable:  // only the line mode parses with variables
      return Fail(expr, expr.name + " has a value only in --each and --filter", error);
  }
  return false;
}

}  // namespace qhost
