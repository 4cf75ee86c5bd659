// qhost's exit status.  In every mode but --filter: 0 when everything was
// done, 1 when an expression failed, an input could not be read or the
// output could not be written, 2 for bad usage, a plug-in file that cannot
// be loaded, or an input of the line mode that is the output's own file.
// --filter follows grep: 0 when a line was written, 1 when none
// was, 2 on any error.
#ifndef TOOLS_QHOST_EXIT_STATUS_H
#define TOOLS_QHOST_EXIT_STATUS_H

namespace qhost {

enum ExitStatus : int {
  kSucceeded = 0,
  kFailed = 1,
  kUsage = 2,
  // --filter
  kKept = 0,
  kNoneKept = 1,
  kFilterError = 2,
};

}  // namespace qhost

#endif
