/*
 * Words the errors of an expression's checks and places each at a column. The first four functions
 * test something themselves, with the help of the catalog, the host's call rules or the CP932
 * conversion. The last five test nothing: their caller has already found the fault, and they fill
 * in the error and return false.
 */
#include "tools/qhost/language/checks.h"

#include <algorithm>
#include <vector>

#include "host/call_check.h"
#include "tools/qhost/io/cp932.h"
#include "tools/qhost/io/utf8.h"

namespace qhost {

namespace {

// Returns false whatever the message, so that `test || Fail(...)` is a check's whole result and
// the error stays untouched when the test passes.
bool Fail(const Expr &at, const std::string &message, EvalError *error) {
  error->column = at.column;
  error->message = message;
  return false;
}

}  // namespace

const host::Method *FindMethod(const Catalog &catalog, const Expr &call, EvalError *error) {
  const host::Method *method = catalog.Host().Find(call.text, host::Host::Case::kIgnored);
  if (method) return method;
  std::string message = "no method named " + call.text + " is registered";
  std::vector<std::string> near = catalog.Nearest(call.text);
  // Two names add "; nearest: A, B"; with none the message ends at "registered".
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
  // The error points at the argument, not at the call. `index` must be below call.parts.size(),
  // since nothing here checks it.
  return host::ArgumentFits(method, index, value, &why) || Fail(call.parts[index], why, error);
}

bool TextBytes(const Expr &text, std::string *bytes, EvalError *error) {
  std::string what;
  size_t bad = 0;
  if (ToCp932(text.text, bytes, &bad, &what)) return true;
  // Past the opening quote; a quote in the text was written as two.
  auto before = text.text.begin() + static_cast<ptrdiff_t>(Utf8CharOffset(text.text, bad));
  // Columns count characters, as `bad` does, not bytes. For "a""b☃" with its opening quote at
  // column 5, `bad` is 3 and one quote precedes it: 5 + 1 + 3 + 1 = 10, where ☃ was typed.
  error->column =
      text.column + 1 + bad + static_cast<size_t>(std::count(text.text.begin(), before, '"'));
  error->message = "the text has no CP932 form for " + what + "; write such bytes as &b\"..\"";
  return false;
}

bool GivesNoResult(const Expr &call, EvalError *error) {
  return Fail(call, call.text + " gives no result", error);
}

bool NotBound(const Expr &variable, EvalError *error) {
  return Fail(variable, variable.text + " has a value only in --each and --filter", error);
}

bool NotJoinable(const Expr &part, const char *kind, EvalError *error) {
  return Fail(part, std::string("\"+\" joins strings, not ") + kind, error);
}

bool NotComparable(const Expr &part, Operator op, bool integers, const char *kind,
                   EvalError *error) {
  // `integers` describes the left side, so it picks the kind that was wanted, and `kind` names
  // what the right side is instead: "an Integer with an Integer, not with a String".
  return Fail(part,
              std::string("\"") + OperatorText(op) + "\" compares " +
                  (integers ? "an Integer with an Integer" : "a String with a String") +
                  ", not with " + kind,
              error);
}

bool NotLogical(const Expr &part, const char *op, const char *kind, EvalError *error) {
  return Fail(
      part,
      std::string("\"") + op + "\" works on Integers, as comparisons give them, not on " + kind,
      error);
}

}  // namespace qhost
