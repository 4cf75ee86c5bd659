// The expression mode: expressions one a line, from -e, from script files
// and standard input, and at the prompt, each made ready (program.h), run
// and answered at once.  Answers go to `out`, one line each; errors go to
// `err` as "qhost: SOURCE:LINE: column C: message".  With echo, every line
// is written back with its answer, "EXPR → ANSWER" (a comment after the
// expression follows the answer), comment and blank lines as they are, and
// an error is answered in place, "EXPR → error: column C: message", so that
// a script's output reads as a transcript.
#ifndef TOOLS_QHOST_MODES_EXPRESSION_MODE_H
#define TOOLS_QHOST_MODES_EXPRESSION_MODE_H

#include <stdio.h>

#include <string>

#include "tools/qhost/io/block_writer.h"
#include "tools/qhost/language/catalog.h"

namespace qhost {

struct Options {
  bool echo = false;
  bool hex = false;
  std::string label = "<stdin>";  // how messages name standard input
};

class Runner {
 public:
  Runner(const Catalog &catalog, Options options, BlockWriter *out, FILE *err)
      : catalog_(catalog), options_(options), out_(*out), err_(err) {}

  // One line; `where` names it in error messages ("tour.bas:3"), or is empty.
  // False when the line failed.  Each answer is written out at once, so that
  // it comes before the messages of the lines after it.
  bool Line(const std::string &where, const std::string &line);

  // Every line of the file `path` ("-": standard input), named PATH:LINE
  // (the label's LINE); a UTF-8 mark before the first line is skipped.  A file
  // that cannot be read (a directory among them) is reported.  Stops when
  // the output can no longer be written.
  void File(const std::string &path);

  // Whether the output can still be written.
  bool writing() const { return out_.state() == BlockWriter::State::kOpen; }
  BlockWriter &out() { return out_; }

  // kSucceeded, or kFailed once a line failed or a file could not be read.
  int status() const { return status_; }

 private:
  void Failed(const std::string &where, const std::string &line, size_t column,
              const std::string &message);

  const Catalog &catalog_;
  Options options_;
  BlockWriter &out_;
  FILE *err_;
  int status_ = 0;
};

}  // namespace qhost

#endif
