// qhost: loads plug-in files as the host does and evaluates calls of their
// methods written in the host's BASIC call syntax: expressions one a line
// (expression_mode.h), or in the line mode (line_mode.h) expressions on
// every line of files.  The command line is parsed first (command_line.h),
// the plug-ins are found (plugin_search.h) and loaded, and the mode runs;
// all output goes through one writer, checked at every write and at its
// close (exit_status.h gives the statuses).
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "tools/qhost/command_line.h"
#include "tools/qhost/exit_status.h"
#include "tools/qhost/io/block_writer.h"
#include "tools/qhost/language/catalog.h"
#include "tools/qhost/modes/expression_mode.h"
#include "tools/qhost/modes/interactive.h"
#include "tools/qhost/modes/line_mode.h"
#include "tools/qhost/plugin_search.h"

namespace {

using qhost::BlockWriter;
using qhost::CommandLine;

// The plug-ins of the build tree, as the build names them, and the program
// it built.
const char *const kBuiltPlugins[] = {
#include "qhost_default_plugins.inc"
    nullptr};
const char kBuiltProgram[] = QHOST_BUILT_PROGRAM;

void Append(BlockWriter &out, const std::string &s) { out.Append(s.data(), s.size()); }

// Closes the output and gives the run's status: a failed write or close
// makes it a failure, reported unless the reader went away.
int Finish(BlockWriter &out, int status, bool filter) {
  out.Close();
  if (out.state() == BlockWriter::State::kOpen) return status;
  if (out.state() == BlockWriter::State::kFailed)
    fprintf(stderr, "qhost: cannot write the output: %s\n", strerror(out.error()));
  return filter ? qhost::kFilterError : qhost::kFailed;
}

// The plug-in files named, or else found; false, reported, when none is.
bool PluginFiles(const CommandLine &command, std::vector<std::string> *files) {
  if (!command.plugins.empty()) {
    *files = command.plugins;
    return true;
  }
  qhost::PluginSearch search{qhost::RunningProgram(), kBuiltProgram, {}};
  for (const char *const *p = kBuiltPlugins; *p; p++) search.built.push_back(*p);
  std::string tried;
  *files = qhost::FindPlugins(search, &tried);
  if (files->empty())
    fprintf(stderr, "qhost: no plug-in file found: no %s; name one with --plugin FILE\n",
            tried.c_str());
  return !files->empty();
}

int Run(const CommandLine &command, BlockWriter &out) {
  std::vector<std::string> files;
  if (!PluginFiles(command, &files)) return qhost::kUsage;
  host::Host host;
  host.SetRecording(false);  // a long session would otherwise keep every event
  qhost::Catalog catalog(host);
  for (const std::string &file : files) {
    std::string error;
    if (!catalog.Load(file, &error)) {
      fprintf(stderr, "qhost: %s\n", error.c_str());
      return qhost::kUsage;
    }
  }
  if (command.list) Append(out, catalog.Listing());

  if (command.lineMode) {
    return Finish(out, qhost::RunLines(catalog, command.lines, &out, stderr),
                  command.lines.mode == qhost::LineOptions::Mode::kFilter);
  }

  qhost::Runner runner(catalog, {command.echo, command.lines.hex, command.lines.label}, &out,
                       stderr);
  if (command.sources.empty() && !command.list) {
    if (isatty(STDIN_FILENO))
      qhost::Interactive(runner);
    else
      runner.File("-");
  }
  for (const qhost::Source &source : command.sources) {
    if (!runner.writing()) break;
    if (source.kind == qhost::Source::kExpression)
      runner.Line(source.where, source.text);
    else
      runner.File(source.text);
  }
  return Finish(out, runner.status(), false);
}

}  // namespace

int main(int argc, char **argv) {
  CommandLine command;
  std::string error;
  if (!qhost::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &command, &error)) {
    fprintf(stderr, "qhost: %s\n%s", error.c_str(), qhost::kTryHelp);
    return qhost::kUsage;
  }
#ifdef F_SETPIPE_SZ
  // A pipe holds a whole block of the output (Linux), so that a write of
  // one goes in a single step rather than in 16 turns with its reader; on
  // anything else the call fails, and changes nothing.
  fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(BlockWriter::kBlockBytes));
#endif
  BlockWriter out(STDOUT_FILENO);
  switch (command.action) {
    case CommandLine::Action::kHelp: out.Append(qhost::kHelpText, strlen(qhost::kHelpText)); break;
    case CommandLine::Action::kVersion:
      out.Append(qhost::kVersionText, strlen(qhost::kVersionText));
      break;
    case CommandLine::Action::kRun: return Run(command, out);
  }
  return Finish(out, qhost::kSucceeded, false);
}
