// The line mode: expressions run on every line of files, as cut, sed and
// grep run on them, but by Shift_JIS characters.
//
//   qhost --each EXPR [-e EXPR]... [--sep TEXT] [--utf8] [--hex] [FILE]...
//   qhost --filter EXPR [-e EXPR]... [--utf8] [--hex] [FILE]...
//
// The FILEs are read in turn (none, or "-": standard input).  For each line,
// `line` is bound to its bytes without its ending and `n` to its number,
// counted from 1 over all the files (awk's NR).  --each writes the answers,
// joined by the separator (a tab unless --sep TEXT), as one line: a String
// as its bytes, an Integer in decimal, a null String as nothing.  --filter
// writes the line itself, unchanged, when every expression gives an Integer
// other than 0.  Each line written ends as its input line ended (LF, CRLF,
// or nothing for a last line without one; a file that follows then begins
// on a line of its own), so that `--each line` gives back each file byte
// for byte.  With --utf8 the Strings are written converted to UTF-8 as the
// interactive mode shows them (bytes that are no printable character as
// \xNN), and --hex (which implies --utf8) follows each with its bytes,
// "表 [95 5C]"; the separator, like a text literal, is typed in UTF-8, and
// written in CP932 without --utf8.  The output is written in large blocks,
// or line by line to a terminal.
//
// Every expression is parsed and checked before any line is read; a bad one
// is reported with its column, and nothing is read.  A file that cannot be
// opened or read, or a line longer than a host string holds (2^31 - 1
// bytes), is reported and the next file is read.  When the reader of the
// output goes away (`| head`), the run ends without a message: SIGPIPE ends
// the process, as it ends cat and grep (the shell's status 141), or where
// SIGPIPE is ignored the write's EPIPE ends the run with status 1.
#ifndef TOOLS_QHOST_LINE_MODE_H
#define TOOLS_QHOST_LINE_MODE_H

#include <stdio.h>

#include <string>
#include <vector>

#include "tools/qhost/catalog.h"

namespace qhost {

struct LineOptions {
  enum class Mode { kEach, kFilter } mode = Mode::kEach;
  struct Expression {
    std::string where;  // as messages name it: "--each", "-e 2"
    std::string text;
  };
  std::vector<Expression> expressions;
  std::string separator = "\t";
  bool utf8 = false;
  bool hex = false;
};

// Runs the line mode on `files`; the output goes to `out` (a file
// descriptor), the messages to `err`.  The exit status (exit_status.h):
// kSucceeded; kUsage for a bad expression or separator, before any line is
// read; kFailed when a file could not be read, a line was too long, n went
// beyond the Integer range, a join beyond a host string's length, or the
// output could not be written.
int RunLines(const Catalog &catalog, const LineOptions &options,
             const std::vector<std::string> &files, int out, FILE *err);

}  // namespace qhost

#endif
