// Evaluating a parsed expression: literals become the values the plug-ins
// take (text converted to CP932), calls are checked against the method's
// declaration and made through the host stand-in, as the tests make them,
// innermost first, left to right.
#ifndef TOOLS_QHOST_EVALUATE_H
#define TOOLS_QHOST_EVALUATE_H

#include <stddef.h>

#include <string>

#include "host/host.h"
#include "tools/qhost/catalog.h"
#include "tools/qhost/syntax.h"

namespace qhost {

struct Result {
  host::Value value;
  bool nothing = false;  // a method declared without result
};

struct EvalError {
  size_t column = 0;  // of the expression at fault
  std::string message;
};

// False with the error of the first part that failed: an unknown method
// (with the nearest names), arguments that do not fit the declaration (which
// the message shows), text without a CP932 form, a join of non-strings.
bool Evaluate(const Catalog &catalog, const Expr &expr, Result *result, EvalError *error);

// The checks Evaluate makes, each with its message, for the line mode
// (program.h), which makes them once before any line is read.  Each gives
// false with the error at `expr`'s column, or else true.

// The method a call names, in any letter case; null, with the nearest
// registered names in the message, when there is none.
const host::Method *FindMethod(const Catalog &catalog, const Expr &call, EvalError *error);
// A call's count of arguments, and its argument `index` of `value`'s kind,
// against the method's declaration (host/call_check.h).
bool CheckCount(const host::Method &method, const Expr &call, EvalError *error);
bool CheckArgument(const host::Method &method, const Expr &call, size_t index,
                   const host::Value &value, EvalError *error);
// A text literal's CP932 bytes; the error is at its first character that has
// no CP932 form.
bool TextBytes(const Expr &text, std::string *bytes, EvalError *error);
// A call of a method without result, where a value is wanted.
bool GivesNoResult(const Expr &call, EvalError *error);
// A part of a join ("+") that is of `kind` ("an Integer"), not a String.
bool NotJoinable(const Expr &part, const char *kind, EvalError *error);

}  // namespace qhost

#endif
