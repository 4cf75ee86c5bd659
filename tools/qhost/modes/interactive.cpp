#include "tools/qhost/modes/interactive.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>  // before readline, whose header uses FILE
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <readline/history.h>
#include <readline/readline.h>

#include <string>

#include "host/ascii_case.h"

namespace qhost {

namespace {

constexpr int kHistoryLines = 1000;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The signal last caught and not yet acted on, or 0.
volatile sig_atomic_t caught = 0;
void Catch(int signal) { caught = signal; }

// The line readline last handed over: `done` once it has, `line` null at
// the end of input.
struct Pending {
  bool done = false;
  char *line = nullptr;
} pending;

void TakeLine(char *line) {
  pending = {true, line};
  rl_callback_handler_remove();  // the terminal as it was, while the line runs
}

// Ctrl-C at the prompt, as a shell takes it: the line typed so far dropped,
// ^C shown, and a new prompt on the next line.
void CancelLine() {
  rl_free_line_state();
  rl_callback_sigcleanup();
  rl_echo_signal_char(SIGINT);
  rl_cleanup_after_signal();
  rl_callback_handler_remove();
  fputs("\n", rl_outstream ? rl_outstream : stdout);
  fflush(rl_outstream ? rl_outstream : stdout);
}

std::string HistoryFile() {
  const char *home = getenv("HOME");
  return home && *home ? std::string(home) + "/.qhost_history" : std::string();
}

// Whether the line is the word that ends the session, as in a shell (in
// any case, as BASIC's words are, and as the names of the language match:
// readline has set the locale's LC_CTYPE, whose case rules may not be
// ASCII's).
bool IsExit(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  return host::SameName(text.substr(first, text.find_last_not_of(" \t") + 1 - first), "exit");
}

// The next line typed; false at the end of input, or when a signal that
// ends the session came (then *ended is it).  Signals are blocked but
// while a key is awaited, so that none comes between its check and the wait.
bool ReadLine(const sigset_t &waiting, std::string *text, int *ended) {
  pending = {};
  rl_callback_handler_install("qhost> ", TakeLine);
  while (!pending.done) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ppoll(&input, 1, nullptr, &waiting);
    if (caught == SIGINT) {
      caught = 0;
      CancelLine();
      rl_callback_handler_install("qhost> ", TakeLine);
    } else if (caught) {
      *ended = caught;
      rl_callback_handler_remove();
      return false;
    } else if (ready > 0) {
      rl_callback_read_char();
    } else if (ready < 0 && errno != EINTR) {
      rl_callback_handler_remove();
      return false;
    }
  }
  if (!pending.line) return false;
  *text = pending.line;
  free(pending.line);
  return true;
}

}  // namespace

void Interactive(Runner &runner) {
  const std::string history = HistoryFile();
  if (!history.empty()) read_history(history.c_str());
  static const char kBanner[] =
      "qhost: one call a line, e.g. Q_Mid(\"日本語\", 2, 1); Ctrl-D or exit ends\n";
  runner.out().Append(kBanner, sizeof kBanner - 1);
  runner.out().Flush();

  // The signals are qhost's own, not readline's: caught, and acted on
  // between keys or after the line that runs.
  rl_catch_signals = 0;
  struct sigaction catching = {}, before[3];
  catching.sa_handler = Catch;
  catching.sa_flags = SA_RESTART;  // a write of an answer goes on
  sigemptyset(&catching.sa_mask);
  sigset_t blocked, waiting;
  sigemptyset(&blocked);
  for (int i = 0; i < 3; i++) {
    sigaddset(&blocked, kSignals[i]);
    sigaction(kSignals[i], &catching, &before[i]);
  }
  sigprocmask(SIG_BLOCK, &blocked, &waiting);

  int ended = 0;  // the signal that ended the session, if one did
  std::string text;
  while (runner.writing() && ReadLine(waiting, &text, &ended)) {
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    add_history(text.c_str());
    if (IsExit(text)) break;
    sigprocmask(SIG_SETMASK, &waiting, nullptr);
    runner.Line("", text);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    // A Ctrl-C while the line ran: the terminal showed it, the line ran to
    // its end (a method is never cut off midway), and a new prompt follows.
    if (caught == SIGINT) caught = 0;
    if (caught) ended = caught;
    if (ended) break;
  }
  runner.out().Append('\n');
  runner.out().Flush();
  if (!history.empty()) {
    if (int error = write_history(history.c_str()))
      fprintf(stderr, "qhost: cannot write the history to %s: %s\n", history.c_str(),
              strerror(error));
    else
      history_truncate_file(history.c_str(), kHistoryLines);
  }
  for (int i = 0; i < 3; i++) sigaction(kSignals[i], &before[i], nullptr);
  sigprocmask(SIG_SETMASK, &waiting, nullptr);
  // Ended by a signal: then by that signal, as the one who sent it expects.
  if (ended) {
    signal(ended, SIG_DFL);
    raise(ended);
  }
}

}  // namespace qhost
