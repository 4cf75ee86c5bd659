// The prompt qhost shows at a terminal: GNU readline's line editing, with
// the history kept in ~/.qhost_history between sessions.  As at a shell's
// prompt, Ctrl-C cancels the line being typed and gives a new prompt (a
// line already running runs to its end), and it never ends qhost.
#ifndef TOOLS_QHOST_MODES_INTERACTIVE_H
#define TOOLS_QHOST_MODES_INTERACTIVE_H

#include "tools/qhost/modes/expression_mode.h"

namespace qhost {

// Reads and runs lines until end of input (Ctrl-D), the line `exit`,
// SIGTERM or SIGHUP, or until the output can no longer be written; then
// writes the history (a history that cannot be written is said on
// standard error), and when a signal ended the session, ends qhost by it.
void Interactive(Runner &runner);

}  // namespace qhost

#endif
