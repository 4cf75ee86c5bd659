// How qhost writes values: an Integer in decimal, a String in double quotes
// with "" for a quote and its CP932 text as UTF-8 (bytes without a printable
// character as \xNN), the null handle as Nil.  With hex, a String is
// followed by its bytes: "表" [95 5C].
#ifndef TOOLS_QHOST_OUTPUT_H
#define TOOLS_QHOST_OUTPUT_H

#include <string>

#include "tools/qhost/evaluate.h"

namespace qhost {

std::string Show(const Result &result, bool hex);

// The arrow between an echoed expression and its answer.
constexpr const char *kArrow = " → ";

}  // namespace qhost

#endif
