/*
 * Reads lines from a stream, evaluates each as an expression and prints the answer or the error.
 * Stream cuts the input and numbers the lines, Line parses and evaluates one, and Failed reports
 * and counts a fault from either stage. A failed line does not stop the stream; callers learn of
 * it from the count or from Line's result.
 */
#include "tools/qhost/run.h"

#include "tools/qhost/evaluate.h"
#include "tools/qhost/output.h"
#include "tools/qhost/syntax.h"

namespace qhost {

namespace {

// Removes "\r" too, so lines ending in CR LF read like those ending in LF.
std::string TrimEnd(const std::string &s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r')) n--;
  return s.substr(0, n);
}

std::string TrimStart(const std::string &s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
  return s.substr(i);
}

}  // namespace

void Runner::Failed(const std::string &where, const std::string &line, size_t column,
                    const std::string &message) {
  failures_++;
  std::string located = "column " + std::to_string(column) + ": " + message;
  if (options_.echo) {
    fprintf(out_, "%s%serror: %s\n", TrimStart(TrimEnd(line)).c_str(), kArrow, located.c_str());
  } else {
    // The temporary string behind c_str() lives until the fprintf call is complete.
    fprintf(err_, "qhost: %s%s\n", where.empty() ? "" : (where + ": ").c_str(), located.c_str());
  }
  fflush(out_);
}

bool Runner::Line(const std::string &where, const std::string &raw) {
  // Blanks at the start are kept for parsing, so that columns count from the true start of the
  // line; they are trimmed only for the echo.
  std::string line = TrimEnd(raw);
  Expr expr;
  size_t end = 0;
  SyntaxError syntax;
  switch (ParseLine(line, &expr, &end, &syntax)) {
    case LineKind::kEmpty:
      if (options_.echo) fprintf(out_, "%s\n", line.c_str());
      return true;
    case LineKind::kError: Failed(where, line, syntax.column, syntax.message); return false;
    case LineKind::kExpression: break;
  }
  Result result;
  EvalError error;
  if (!Evaluate(catalog_, expr, &result, &error)) {
    // The parse succeeded, so `end` is known and the echo leaves out a comment. A syntax error has
    // no such end and shows the whole line.
    Failed(where, line.substr(0, end), error.column, error.message);
    return false;
  }
  std::string answer = Show(result, options_.hex);
  if (options_.echo) {
    // A comment after the expression follows the answer.
    std::string comment = TrimStart(line.substr(end));
    if (!comment.empty()) comment = "   " + comment;
    fprintf(out_, "%s%s%s%s\n", TrimStart(line.substr(0, end)).c_str(), kArrow, answer.c_str(),
            comment.c_str());
  } else
    fprintf(out_, "%s\n", answer.c_str());
  fflush(out_);
  return true;
}

void Runner::Stream(const std::string &name, FILE *in) {
  std::string line;
  size_t number = 0;
  // An int, so that EOF stays distinct from the byte 0xFF.
  int c;
  for (;;) {
    line.clear();
    while ((c = getc(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    // "a\nb" gives two lines and "a\n" one: text without a final newline still counts, but nothing
    // after the last newline does not.
    if (c == EOF && line.empty()) break;
    number++;
    // Left in place, the mark would be parsed as part of the first expression.
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);  // a UTF-8 mark
    Line(name + ":" + std::to_string(number), line);
    if (c == EOF) break;
  }
}

}  // namespace qhost
