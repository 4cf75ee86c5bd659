// The line mode: expressions run on every line of files, as cut, sed and
// grep run on them, but by Shift_JIS characters.
//
//   qhost --each EXPR [-e EXPR]... [--sep TEXT] [--utf8] [--hex] [-s] [--first-line K]
//         [-j N] [FILE]...
//   qhost --filter EXPR [-e EXPR]... [--utf8] [--hex] [-s] [--first-line K] [-j N]
//         [FILE]...
//
// The FILEs are read in turn (none, or "-": standard input).  For each line,
// `line` is bound to its bytes without its ending and `n` to its number,
// counted over all the files (awk's NR) from the first line's number: 1, or
// K, for an input that is a part of a file beginning at its line K (as a
// program that splits a file among several runs gives each).  The messages'
// FILE:LINE count the first FILE's lines from K too, a later FILE's from 1.
// n is an Integer: an expression that uses it fails at the line whose n
// would pass INT32_MAX (the first, for a K past it); without n the lines are
// read and numbered on, to INT64_MAX and beyond.
//
// --each writes the answers, joined by the separator (a tab unless --sep),
// as one line: a String as its bytes, an Integer in decimal, a null String
// as nothing.  --filter writes the line itself, unchanged, when every
// expression gives an Integer other than 0.  Each line written ends as its
// input line ended (LF, CRLF, or nothing for a last line without one), so
// that `--each line` on one file gives it back byte for byte; when another
// file follows a file whose last line has no ending, an LF ends that line
// first (where cat would run the two together), so that the next file's
// first line is a line of its own.  With --utf8 the Strings are written
// in UTF-8 for reading (show.h: a tab and a backslash as themselves, and
// every byte of a character that has no printable form as \xNN, both of
// F0 5C among them), and --hex (which implies --utf8) follows each with its
// bytes, "表 [95 5C]".  The output is written in large blocks, or line by
// line to a terminal.
//
// With jobs above 1 the input is answered in blocks of whole lines by that
// many workers at once (line_jobs.h), with the same output, n, messages
// and status as one worker's; a --filter whose expression is a search of
// `line` for a literal evaluates only the lines that a search of the whole
// block finds the literal's bytes in (block_search.h).
//
// Every expression is parsed and checked before any line is read; a bad one
// is reported with its column, and nothing is read.  A file that cannot be
// opened or read (a directory among them), or a line longer than a host
// string holds (2^31 - 1 bytes), is reported and the next file is read; so
// is an input that is the output's own regular file (same_file.h), which is
// not read at all, as grep refuses it.  A file whose first bytes look like
// UTF-8 (looks_like_utf8.h) is read as CP932 all the same, after a warning
// that shows the iconv command; a part that --first-line begins past line 1
// is not the file's start, and gets none.  --no-messages (-s) leaves out the messages
// about files, as grep -s does, but never changes the status.
// When the reader of the output goes away (`| head`), the run ends without a
// message: SIGPIPE ends the process, as it ends cat and grep (the shell's
// status 141), or where SIGPIPE is ignored the write's EPIPE ends the run as
// a failed write.
#ifndef TOOLS_QHOST_MODES_LINE_MODE_H
#define TOOLS_QHOST_MODES_LINE_MODE_H

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "tools/qhost/io/block_writer.h"
#include "tools/qhost/language/catalog.h"

namespace qhost {

// The most workers a run takes (-j's bound).
constexpr unsigned kMostJobs = 1024;

struct LineOptions {
  enum class Mode { kEach, kFilter } mode = Mode::kEach;
  struct Expression {
    std::string where;  // as messages name it: "--each", "-e 2"
    std::string text;
  };
  std::vector<Expression> expressions;
  std::vector<std::string> files;  // read in turn; none: standard input
  std::string separator = "\t";    // the bytes written between answers
  bool utf8 = false;
  bool hex = false;
  // The messages about input files: one that cannot be read, one that is
  // the output, one that looks like UTF-8.  Off: --no-messages, as grep -s.
  bool fileMessages = true;
  uint64_t firstLine = 1;         // the first line's number, 1 to INT64_MAX
  std::string label = "<stdin>";  // how messages name standard input
  // The workers, 1 to kMostJobs; 0: one a processor the process may run
  // on (its affinity), at most kMostJobs.
  unsigned jobs = 0;
};

// Runs the line mode on `options.files`; the output goes to `out`, which is
// flushed at the end and left open, the messages to `err`.  Reading stops
// when `out` can no longer be written; the caller reports that.  The exit
// status (exit_status.h) for --each: kSucceeded, or kFailed for a bad
// expression (before any line is read), a file that could not be read, a
// line too long, n beyond the Integer range or a join beyond a host
// string's length; for --filter: kKept when a line was written, kNoneKept
// when none was, or kFilterError for any of those faults.  An input that
// was the output makes it kUsage (kFilterError for --filter: both 2), as in
// grep.
int RunLines(const Catalog &catalog, const LineOptions &options, BlockWriter *out, FILE *err);

}  // namespace qhost

#endif
