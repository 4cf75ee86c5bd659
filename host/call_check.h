// Whether a call's arguments fit a registered method's declaration: the one
// check, with the one wording of its messages, that every call through the
// stand-in passes (the tests', the benchmarks' set-up, qhost's).  An Integer
// parameter takes an Integer; a String parameter a String or the null handle.
// Each message ends with "; the declaration is " and the declaration text.
#ifndef HOST_CALL_CHECK_H
#define HOST_CALL_CHECK_H

#include <stddef.h>

#include <string>
#include <vector>

#include "host/host.h"

namespace host {

// How a message names a value's kind: "an Integer", "a String", "Nil".
const char *KindName(const Value &value);

// The number of arguments: "Q_Mid takes 3 arguments, not 2", or a
// declaration with more parameters than the stand-in passes (kMaxParameters).
bool CountFits(const Method &method, size_t count, std::string *why);

// Argument `index` (0-based, within the declaration):
// "argument 2 of Q_Mid (start) must be an Integer, not a String".
bool ArgumentFits(const Method &method, size_t index, const Value &argument, std::string *why);

// Both: the count first, then each argument in order.
bool Fits(const Method &method, const std::vector<Value> &args, std::string *why);

}  // namespace host

#endif
