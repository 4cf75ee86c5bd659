// qhost's command line, parsed into a record before anything is loaded or
// run, so that its rules (what each option takes, which go together, the
// defaults) are this one function's, and are tested without a process.
//
//   qhost [--plugin FILE]... [--list] [--hex] [--echo] [--label NAME] [-e EXPR]...
//         [FILE]...
//   qhost [--plugin FILE]... (--each | --filter) EXPR [-e EXPR]... [--sep TEXT]
//         [--utf8] [--hex] [-s] [--first-line K] [--label NAME] [-j N] [FILE]...
//   qhost --help | --version
//
// As in the GNU tools: a long option's value may follow it or be joined by
// "=" (--sep=,), -e's and -j's may be joined (-eEXPR, -j4), "--" ends the options, and
// "-" is standard input.  --help and --version end the parse where they
// stand.
#ifndef TOOLS_QHOST_COMMAND_LINE_H
#define TOOLS_QHOST_COMMAND_LINE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "tools/qhost/modes/line_mode.h"

namespace qhost {

// An expression given (-e, --each, --filter) or a file named, in the order
// of the command line.
struct Source {
  enum Kind { kFile, kExpression } kind = kFile;
  std::string text;   // the expression, or the file's name ("-": standard input)
  std::string where;  // kExpression: how messages name it ("-e 2", "--each")
};

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion } action = Action::kRun;
  // The expression mode, or the line mode's --each or --filter.
  enum class Mode { kExpressions, kEach, kFilter } mode = Mode::kExpressions;
  std::vector<std::string> plugins;  // --plugin, in order; none: the search (plugin_search.h)
  std::vector<Source> sources;
  bool list = false;
  bool echo = false;
  bool hex = false;               // --hex; in the line mode it implies utf8
  bool fileMessages = true;       // the line mode only; -s, --no-messages: off
  bool utf8 = false;              // the line mode only
  std::string separator = "\t";   // --each's, as the bytes to write
  uint64_t firstLine = 1;         // --first-line: the line mode's first line, 1 to INT64_MAX
  std::string label = "<stdin>";  // --label: how messages name standard input
  unsigned jobs = 0;              // -j, the line mode only; 0: the cores it may run on
};

// Parses `args` (the arguments after the program's name).  False with the
// usage error, one line without "qhost: ", in *error: an unknown option, an
// option without its value, options that do not go together (each named),
// a separator that cannot be written, or a first line that is no number
// from 1 to INT64_MAX.
bool ParseCommandLine(const std::vector<std::string> &args, CommandLine *command,
                      std::string *error);

// The line mode's options and, in *files, the files it reads, as a parsed
// command line of mode kEach or kFilter gives them; without -j, as many
// jobs as the process may use processors (AvailableCores).
LineOptions LineOptionsOf(const CommandLine &command, std::vector<std::string> *files);

// The processors this process may run on (sched_getaffinity), at least 1.
unsigned AvailableCores();

// The most jobs -j takes.
constexpr unsigned kMostJobs = 1024;

// What --help and --version print.
extern const char kHelpText[];
extern const char kVersionText[];

// The line after a usage error's message.
extern const char kTryHelp[];

}  // namespace qhost

#endif
