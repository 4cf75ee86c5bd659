/*
 * Checks a call's arguments against a method's declared signature before the call is made. The
 * number is checked first, then each argument's kind, and the first misfit ends the check with a
 * message that quotes the declaration. The message is optional: a null `why` gets the same verdict
 * without it.
 */
#include "host/call_check.h"

namespace host {

namespace {

// Returns false in every case, so that a check can report and refuse in one return statement.
bool Misfit(const Method &method, const std::string &what, std::string *why) {
  if (why) *why = what + "; the declaration is " + method.declaration;
  return false;
}

std::string Arguments(size_t n) {
  return std::to_string(n) + (n == 1 ? " argument" : " arguments");
}

}  // namespace

const char *KindName(const Value &value) {
  switch (value.kind) {
    case Value::kInteger: return "an Integer";
    case Value::kString: return "a String";
    case Value::kNull: return "Nil";
  }
  return "?";
}

bool CountFits(const Method &method, size_t count, std::string *why) {
  const Signature &sig = method.signature;
  const size_t declared = sig.parameters.size();
  if (count != declared)
    return Misfit(
        method, sig.name + " takes " + Arguments(declared) + ", not " + std::to_string(count), why);
  // Reached only when the count matches the declaration, so this refuses the method itself,
  // whatever arguments are given.
  if (declared > kMaxParameters)
    return Misfit(method,
                  sig.name + " takes " + Arguments(declared) +
                      ", more than the host stand-in passes (" + std::to_string(kMaxParameters) +
                      ")",
                  why);
  return true;
}

// The index must lie below the number of declared parameters; Fits ensures this by calling
// CountFits first.
bool ArgumentFits(const Method &method, size_t index, const Value &argument, std::string *why) {
  const Parameter &p = method.signature.parameters[index];
  const bool integer = p.type == Type::kInteger;
  // An Integer parameter takes only an Integer; any other parameter takes whatever is not an
  // Integer, so Nil fits where a String is declared.
  if (integer == (argument.kind == Value::kInteger)) return true;
  return Misfit(method,
                "argument " + std::to_string(index + 1) + " of " + method.signature.name + " (" +
                    p.name + ") must be " + (integer ? "an " : "a ") + TypeName(p.type) + ", not " +
                    KindName(argument),
                why);
}

bool Fits(const Method &method, const std::vector<Value> &args, std::string *why) {
  if (!CountFits(method, args.size(), why)) return false;
  for (size_t i = 0; i < args.size(); i++) {
    if (!ArgumentFits(method, i, args[i], why)) return false;
  }
  return true;
}

}  // namespace host
