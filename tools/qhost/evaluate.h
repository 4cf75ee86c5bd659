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

}  // namespace qhost

#endif
