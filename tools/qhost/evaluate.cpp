#include "tools/qhost/evaluate.h"

#include <algorithm>
#include <vector>

#include "host/call_check.h"
#include "tools/qhost/cp932.h"
#include "tools/qhost/utf8.h"

namespace qhost {

namespace {

bool Fail(const Expr &at, const std::string &message, EvalError *error) {
  error->column = at.column;
  error->message = message;
  return false;
}

bool Value(const Catalog &catalog, const Expr &expr, host::Value *value, EvalError *error);

// The count is checked before the arguments are evaluated and each argument
// as soon as it is, so that the message is about the leftmost fault.
bool Call(const Catalog &catalog, const Expr &expr, Result *result, EvalError *error) {
  const host::Method *method = catalog.Host().Find(expr.name, host::Host::Case::kIgnored);
  if (!method) {
    std::string message = "no method named " + expr.name + " is registered";
    std::vector<std::string> near = catalog.Nearest(expr.name);
    for (size_t i = 0; i < near.size(); i++) message += (i ? ", " : "; nearest: ") + near[i];
    return Fail(expr, message, error);
  }
  std::string why;
  if (!host::CountFits(*method, expr.parts.size(), &why)) return Fail(expr, why, error);
  std::vector<host::Value> args(expr.parts.size());
  for (size_t i = 0; i < args.size(); i++) {
    if (!Value(catalog, expr.parts[i], &args[i], error)) return false;
    if (!host::ArgumentFits(*method, i, args[i], &why)) return Fail(expr.parts[i], why, error);
  }
  if (!catalog.Host().Call(*method, args, &result->value, &why)) return Fail(expr, why, error);
  result->nothing = method->signature.result == host::Type::kNone;
  return true;
}

// An expression used as a value: every kind but a call without result.
bool Value(const Catalog &catalog, const Expr &expr, host::Value *value, EvalError *error) {
  Result r;
  if (!Evaluate(catalog, expr, &r, error)) return false;
  if (r.nothing) return Fail(expr, expr.name + " gives no result", error);
  *value = r.value;
  return true;
}

}  // namespace

bool Evaluate(const Catalog &catalog, const Expr &expr, Result *result, EvalError *error) {
  *result = Result{};
  switch (expr.kind) {
    case Expr::kInteger: result->value = host::Value::Int(expr.integer); return true;
    case Expr::kNil: return true;
    case Expr::kBytes: result->value = host::Value::Str(expr.text); return true;
    case Expr::kText: {
      std::string bytes, what;
      size_t bad = 0;
      if (!ToCp932(expr.text, &bytes, &bad, &what)) {
        // Past the opening quote; a quote in the text was written as two.
        auto before = expr.text.begin() + static_cast<ptrdiff_t>(Utf8CharOffset(expr.text, bad));
        error->column =
            expr.column + 1 + bad + static_cast<size_t>(std::count(expr.text.begin(), before, '"'));
        error->message =
            "the text has no CP932 form for " + what + "; write such bytes as &b\"..\"";
        return false;
      }
      result->value = host::Value::Str(bytes);
      return true;
    }
    case Expr::kJoin: {
      std::string joined;
      for (const Expr &part : expr.parts) {
        host::Value v;
        if (!Value(catalog, part, &v, error)) return false;
        if (v.kind != host::Value::kString)
          return Fail(part, std::string("\"+\" joins strings, not ") + host::KindName(v), error);
        joined += v.bytes;
      }
      result->value = host::Value::Str(joined);
      return true;
    }
    case Expr::kCall: return Call(catalog, expr, result, error);
  }
  return false;
}

}  // namespace qhost
