// The prompt qhost shows at a terminal: GNU readline's line editing, with
// the history kept in ~/.qhost_history between sessions.
#ifndef TOOLS_QHOST_MODES_INTERACTIVE_H
#define TOOLS_QHOST_MODES_INTERACTIVE_H

#include "tools/qhost/modes/expression_mode.h"

namespace qhost {

// Reads and runs lines until end of input (Ctrl-D) or until the output can
// no longer be written.
void Interactive(Runner &runner);

}  // namespace qhost

#endif
