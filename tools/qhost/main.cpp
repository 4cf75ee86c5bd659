// qhost: loads plug-in files as the host does and evaluates calls of their
// methods written in the host's BASIC call syntax: expressions one a line,
// or in the line mode (line_mode.h) expressions on every line of files.
//
//   qhost [--plugin FILE]... [--list] [--hex] [--echo] [-e EXPR]... [FILE]...
//   qhost [--plugin FILE]... (--each | --filter) EXPR [-e EXPR]... [--sep TEXT]
//         [--utf8] [--hex] [FILE]...
//
// Exit status (exit_status.h): 0 when every expression succeeded, 1 when one
// failed, 2 for bad usage or a plug-in file that cannot be loaded; in the
// line mode 1 for a file that could not be read, 2 for a bad expression.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "tools/qhost/catalog.h"
#include "tools/qhost/exit_status.h"
#include "tools/qhost/interactive.h"
#include "tools/qhost/line_mode.h"
#include "tools/qhost/run.h"

namespace {

// The plug-ins of the build tree, as the build names them.
const char *const kDefaultPlugins[] = {
#include "qhost_default_plugins.inc"
    nullptr};

using qhost::kFailed;
using qhost::kUsage;

const char kUsageText[] =
    "usage: qhost [--plugin FILE]... [--list] [--hex] [--echo] [-e EXPR]... [FILE]...\n"
    "       qhost [--plugin FILE]... (--each | --filter) EXPR [-e EXPR]... [--sep TEXT]\n"
    "             [--utf8] [--hex] [FILE]...\n"
    "\n"
    "Loads plug-in files and evaluates calls of their methods, one expression a\n"
    "line, e.g. Q_NthField(\"a,b,c\", \",\", 2).  Expressions come from -e, from the\n"
    "FILEs (- is standard input), or else from standard input: a prompt with line\n"
    "editing at a terminal.\n"
    "\n"
    "  --plugin FILE  load this plug-in file (repeatable); without it, the\n"
    "                 plug-ins of the build tree or of ../Plugins beside qhost\n"
    "  --list         print every registered declaration, by plug-in\n"
    "  --hex          show every string's bytes as well: \"表\" [95 5C]\n"
    "  --echo         write each expression before its answer\n"
    "  -e EXPR        evaluate EXPR (repeatable)\n"
    "\n"
    "The line mode reads the FILEs (- or none: standard input) as Shift_JIS lines\n"
    "and runs the expressions on each, with line (its bytes, without its ending)\n"
    "and n (its number over all the FILEs):\n"
    "\n"
    "  --each EXPR    write EXPR's answer for each line, ended as the line was:\n"
    "                 a String as its bytes, an Integer in decimal\n"
    "  --filter EXPR  write the lines for which EXPR gives an Integer other than 0\n"
    "  -e EXPR        one more expression: its answer follows, after the\n"
    "                 separator (--each); it must be nonzero too (--filter)\n"
    "  --sep TEXT     the separator of the answers (a tab by default)\n"
    "  --utf8         write Strings in UTF-8 for a terminal, as answers are shown\n"
    "  --hex          as --utf8, with every String's bytes after it: 表 [95 5C]\n"
    "\n"
    "Syntax: \"text\" (\"\" for a quote, converted to CP932), &b\"95 5C\" (exact bytes),\n"
    "123, -1, &hFF (32-bit Integers), Nil (the null String), a + b (joined strings),\n"
    "' comment.  Exit status: 0 success, 1 an expression failed, 2 bad usage or a\n"
    "plug-in that cannot be loaded; in the line mode 1 a FILE could not be read,\n"
    "2 a bad expression (nothing is read then).\n";

// A default plug-in: the file of that name in ../Plugins beside this
// program when there is one (the installed layout), or else the file the
// build made.
std::string DefaultPlugin(const std::string &built) {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return built;
  std::string dir(self, static_cast<size_t>(n));
  dir = dir.substr(0, dir.rfind('/'));
  std::string installed = dir + "/../Plugins/" + built.substr(built.rfind('/') + 1);
  char resolved[PATH_MAX];
  return realpath(installed.c_str(), resolved) ? std::string(resolved) : built;
}

void List(const qhost::Catalog &catalog) {
  for (const auto &plugin : catalog.Plugins()) {
    printf("%s\n", plugin->path.c_str());
    for (const host::Method &m : plugin->methods) {
      if (m.parsed)
        printf("  %s\n", m.declaration.c_str());
      else
        printf("  %s   (cannot be called: %s)\n", m.declaration.c_str(), m.parseError.c_str());
    }
  }
}

int Usage(const std::string &message) {
  fprintf(stderr, "qhost: %s\n%s", message.c_str(), kUsageText);
  return kUsage;
}

// A file named, or an expression given: "-e 2", or the line mode's "--each".
struct Source {
  enum Kind { kFile, kExpression } kind;
  std::string text;
  std::string where;  // kExpression: how messages name it
};

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::string> plugins;
  std::vector<Source> sources;
  bool list = false;
  qhost::Options options;
  qhost::LineOptions lines;
  std::string lineMode;               // "--each" or "--filter", once given
  std::vector<std::string> lineOnly;  // the line mode's options given
  size_t expressions = 0;
  bool optionsEnd = false;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    auto value = [&](std::string *out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    if (optionsEnd || arg == "-" || arg.empty() || arg[0] != '-') {
      sources.push_back({Source::kFile, arg, ""});
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "-e") {
      std::string e;
      if (!value(&e)) return Usage("-e needs an expression");
      sources.push_back({Source::kExpression, e, "-e " + std::to_string(++expressions)});
    } else if (arg == "--each" || arg == "--filter") {
      if (!lineMode.empty())
        return Usage("one --each or --filter, not " + lineMode + " and " + arg);
      std::string e;
      if (!value(&e)) return Usage(arg + " needs an expression");
      lineMode = arg;
      lines.mode =
          arg == "--each" ? qhost::LineOptions::Mode::kEach : qhost::LineOptions::Mode::kFilter;
      sources.push_back({Source::kExpression, e, arg});
    } else if (arg == "--sep") {
      if (!value(&lines.separator)) return Usage("--sep needs a text");
      lineOnly.push_back(arg);
    } else if (arg == "--utf8") {
      lines.utf8 = true;
      lineOnly.push_back(arg);
    } else if (arg == "--plugin") {
      std::string file;
      if (!value(&file)) return Usage("--plugin needs a file");
      plugins.push_back(file);
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--hex") {
      options.hex = true;
    } else if (arg == "--echo") {
      options.echo = true;
    } else if (arg == "-h" || arg == "--help") {
      fputs(kUsageText, stdout);
      return 0;
    } else {
      return Usage("unknown option " + arg);
    }
  }
  if (lineMode.empty() && !lineOnly.empty())
    return Usage(lineOnly[0] + " goes with --each or --filter");
  if (!lineMode.empty()) {
    if (options.echo) return Usage("--echo is not for " + lineMode);
    for (const std::string &given : lineOnly) {
      if (given == "--sep" && lines.mode == qhost::LineOptions::Mode::kFilter)
        return Usage("--sep joins the answers of --each; --filter writes the lines themselves");
    }
    lines.hex = options.hex;
    lines.utf8 = lines.utf8 || options.hex;
  }
  if (plugins.empty()) {
    for (const char *const *p = kDefaultPlugins; *p; p++) plugins.push_back(DefaultPlugin(*p));
    if (plugins.empty()) return Usage("no plug-in was built; name one with --plugin");
  }

  host::Host host;
  host.SetRecording(false);  // a long session would otherwise keep every event
  qhost::Catalog catalog(host);
  for (const std::string &file : plugins) {
    std::string error;
    if (!catalog.Load(file, &error)) {
      fprintf(stderr, "qhost: %s\n", error.c_str());
      return kUsage;
    }
  }
  if (list) List(catalog);

  if (!lineMode.empty()) {
    fflush(stdout);  // the list, before the lines' output, which bypasses stdio
    std::vector<std::string> files;
    for (const Source &source : sources) {
      if (source.kind == Source::kFile)
        files.push_back(source.text);
      else
        lines.expressions.push_back({source.where, source.text});
    }
    return qhost::RunLines(catalog, lines, files, STDOUT_FILENO, stderr);
  }

  qhost::Runner runner(catalog, options, stdout, stderr);
  if (sources.empty() && !list) {
    if (isatty(STDIN_FILENO))
      qhost::Interactive(runner);
    else
      runner.Stream("<stdin>", stdin);
  }
  for (const Source &source : sources) {
    if (source.kind == Source::kExpression) {
      runner.Line(source.where, source.text);
    } else if (source.text == "-") {
      runner.Stream("<stdin>", stdin);
    } else {
      FILE *in = fopen(source.text.c_str(), "r");
      if (!in) {
        fprintf(stderr, "qhost: cannot read %s: %s\n", source.text.c_str(), strerror(errno));
        return kUsage;
      }
      runner.Stream(source.text, in);
      fclose(in);
    }
  }
  return runner.failures() ? kFailed : 0;
}
