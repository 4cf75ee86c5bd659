#include "tools/qhost/modes/interactive.h"

#include <stdio.h>  // before readline, whose header uses FILE
#include <stdlib.h>

#include <readline/history.h>
#include <readline/readline.h>

#include <string>

namespace qhost {

namespace {

constexpr int kHistoryLines = 1000;

std::string HistoryFile() {
  const char *home = getenv("HOME");
  return home && *home ? std::string(home) + "/.qhost_history" : std::string();
}

}  // namespace

void Interactive(Runner &runner) {
  std::string history = HistoryFile();
  if (!history.empty()) read_history(history.c_str());
  static const char kBanner[] =
      "qhost: one call a line, e.g. Q_Mid(\"日本語\", 2, 1); Ctrl-D ends\n";
  runner.out().Append(kBanner, sizeof kBanner - 1);
  runner.out().Flush();
  while (runner.writing()) {
    char *line = readline("qhost> ");
    if (!line) break;
    std::string text(line);
    free(line);
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    add_history(text.c_str());
    runner.Line("", text);
  }
  runner.out().Append('\n');
  runner.out().Flush();
  if (!history.empty()) {
    write_history(history.c_str());
    history_truncate_file(history.c_str(), kHistoryLines);
  }
}

}  // namespace qhost
