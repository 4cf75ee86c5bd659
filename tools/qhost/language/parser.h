// The parser of the call syntax (syntax.h): one line to one expression.
#ifndef TOOLS_QHOST_LANGUAGE_PARSER_H
#define TOOLS_QHOST_LANGUAGE_PARSER_H

#include <string>
#include <vector>

#include "tools/qhost/language/syntax.h"

namespace qhost {

enum class LineKind { kEmpty, kExpression, kError };

// How deep calls, parentheses and Nots may nest inside one another.  The
// parse recurses once for each, and the checks and the tree's own
// destruction follow the tree, so the bound keeps every one of them far
// from the end of the stack; beyond it the line is refused.
constexpr int kMaxDepth = 200;

// Parses one line, in time linear in its length.  kEmpty for a blank or
// comment-only line; kExpression with the expression and `*end`, the byte
// offset just past its last character (before blanks and a comment);
// kError with the error's column.  A name without "(" is a variable when it
// is one of `variables`, and an error otherwise.
LineKind ParseLine(const std::string &line, Expr *expr, size_t *end, SyntaxError *error,
                   const std::vector<std::string> &variables = {});

}  // namespace qhost

#endif
