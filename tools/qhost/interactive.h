// The prompt qhost shows at a terminal: GNU readline's line editing, with
// the history kept in ~/.qhost_history between sessions.
#ifndef TOOLS_QHOST_INTERACTIVE_H
#define TOOLS_QHOST_INTERACTIVE_H

#include "tools/qhost/run.h"

namespace qhost {

// Reads and runs lines until end of input (Ctrl-D).
void Interactive(Runner &runner);

}  // namespace qhost

#endif
