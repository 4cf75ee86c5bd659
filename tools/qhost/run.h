// Running lines of expressions: each line is parsed, evaluated and answered.
// Answers go to `out`, one line each; errors go to `err` as
// "qhost: SOURCE:LINE: column C: message".  With echo, every line is written
// back with its answer, "EXPR → ANSWER" (a comment after the expression
// follows the answer), comment and blank lines as they are, and an error is
// answered in place, "EXPR → error: column C: message", so that a script's
// output reads as a transcript.
#ifndef TOOLS_QHOST_RUN_H
#define TOOLS_QHOST_RUN_H

#include <stdio.h>

#include <string>

#include "tools/qhost/catalog.h"

namespace qhost {

struct Options {
  bool echo = false;
  bool hex = false;
};

class Runner {
 public:
  Runner(const Catalog &catalog, Options options, FILE *out, FILE *err)
      : catalog_(catalog), options_(options), out_(out), err_(err) {}

  // One line; `where` names it in error messages ("tour.bas:3"), or is empty.
  // False when the line failed.
  bool Line(const std::string &where, const std::string &line);

  // Every line of `in`, named `name`:LINE.
  void Stream(const std::string &name, FILE *in);

  size_t failures() const { return failures_; }

 private:
  void Failed(const std::string &where, const std::string &line, size_t column,
              const std::string &message);

  const Catalog &catalog_;
  Options options_;
  FILE *out_, *err_;
  size_t failures_ = 0;
};

}  // namespace qhost

#endif
