// qhost's exit status, in every mode.
#ifndef TOOLS_QHOST_EXIT_STATUS_H
#define TOOLS_QHOST_EXIT_STATUS_H

namespace qhost {

enum ExitStatus : int {
  kSucceeded = 0,
  kFailed = 1,  // an expression failed; in the line mode, a file that could not be read or written
  kUsage = 2,   // bad usage, a plug-in that cannot be loaded; in the line mode, a bad expression
};

}  // namespace qhost

#endif
