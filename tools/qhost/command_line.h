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
  // The line mode (--each or --filter, lines.mode), or else the expression
  // mode.
  bool lineMode = false;
  std::vector<std::string> plugins;  // --plugin, in order; none: the search (plugin_search.h)
  std::vector<Source> sources;       // the expression mode's
  bool list = false;
  bool echo = false;
  // The line mode's options, its expressions and files, as the line mode
  // takes them; hex (which there implies utf8) and label serve the
  // expression mode too.  Without -j, jobs is 0: the line mode's default.
  LineOptions lines;
};

// Parses `args` (the arguments after the program's name).  False with the
// usage error, one line without "qhost: ", in *error: an unknown option, an
// option without its value, options that do not go together (each named),
// a separator that cannot be written, or a first line that is no number
// from 1 to INT64_MAX.  A value quoted in it is shown as message_text.h
// shows typed text (a control byte as \xNN, never raw).
bool ParseCommandLine(const std::vector<std::string> &args, CommandLine *command,
                      std::string *error);

// What --help and --version print.
extern const char kHelpText[];
extern const char kVersionText[];

// The line after a usage error's message.
extern const char kTryHelp[];

}  // namespace qhost

#endif
