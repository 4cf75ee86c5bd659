// The checks an expression passes before it runs (program.h), each with
// its message: a call's method, its count and kinds of arguments against
// the declaration, a text's CP932 form, the parts of a join, the operands
// of the comparisons and of the logic.  Each gives
// false with the error at `expr`'s column, or else true.
#ifndef TOOLS_QHOST_LANGUAGE_CHECKS_H
#define TOOLS_QHOST_LANGUAGE_CHECKS_H

#include <stddef.h>

#include <string>

#include "host/host.h"
#include "tools/qhost/language/catalog.h"
#include "tools/qhost/language/syntax.h"

namespace qhost {

// What is wrong with an expression, and where.
struct EvalError {
  size_t column = 0;  // of the expression at fault
  std::string message;
};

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
// A variable of the line mode (line, n) where no line is read.
bool NotBound(const Expr &variable, EvalError *error);
// A part of a join ("+") that is of `kind` ("an Integer"), not a String.
bool NotJoinable(const Expr &part, const char *kind, EvalError *error);
// The right side `part` of a comparison `op`, of `kind`, where the left
// side is an Integer (`integers`) and `part` is not, or the other way round.
bool NotComparable(const Expr &part, Operator op, bool integers, const char *kind,
                   EvalError *error);
// An operand `part` of And, Or, Xor or Not (`op`) that is of `kind`, not an
// Integer.
bool NotLogical(const Expr &part, const char *op, const char *kind, EvalError *error);

}  // namespace qhost

#endif
