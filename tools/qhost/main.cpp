// qhost: loads plug-in files as the host does and evaluates calls of their
// methods written in the host's BASIC call syntax.
//
//   qhost [--plugin FILE]... [--list] [--hex] [--echo] [-e EXPR]... [FILE]...
//
// Exit status: 0 when every expression succeeded, 1 when one failed, 2 for
// bad usage or a plug-in file that cannot be loaded.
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
#include "tools/qhost/interactive.h"
#include "tools/qhost/run.h"

namespace {

// The plug-ins of the build tree, as the build names them.
const char *const kDefaultPlugins[] = {
#include "qhost_default_plugins.inc"
    nullptr};

constexpr int kFailed = 1, kUsage = 2;

const char kUsageText[] =
    "usage: qhost [--plugin FILE]... [--list] [--hex] [--echo] [-e EXPR]... [FILE]...\n"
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
    "Syntax: \"text\" (\"\" for a quote, converted to CP932), &b\"95 5C\" (exact bytes),\n"
    "123, -1, &hFF (32-bit Integers), Nil (the null String), a + b (joined strings),\n"
    "' comment.  Exit status: 0 success, 1 an expression failed, 2 bad usage or a\n"
    "plug-in that cannot be loaded.\n";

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

struct Source {
  bool expression;  // -e EXPR; else a file name
  std::string text;
};

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::string> plugins;
  std::vector<Source> sources;
  bool list = false;
  qhost::Options options;
  bool optionsEnd = false;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    auto value = [&](std::string *out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    if (optionsEnd || arg == "-" || arg.empty() || arg[0] != '-') {
      sources.push_back({false, arg});
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "-e") {
      std::string e;
      if (!value(&e)) return Usage("-e needs an expression");
      sources.push_back({true, e});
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

  qhost::Runner runner(catalog, options, stdout, stderr);
  if (sources.empty() && !list) {
    if (isatty(STDIN_FILENO))
      qhost::Interactive(runner);
    else
      runner.Stream("<stdin>", stdin);
  }
  size_t expressions = 0;
  for (const Source &source : sources) {
    if (source.expression) {
      runner.Line("-e " + std::to_string(++expressions), source.text);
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
