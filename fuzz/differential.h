// One call made twice, on a plug-in loaded by the host stand-in and in the
// reference model, and the two answers compared.
#ifndef FUZZ_DIFFERENTIAL_H
#define FUZZ_DIFFERENTIAL_H

#include <string>

#include "fuzz/fuzz_case.h"
#include "host/host.h"

namespace fuzzcase {

// Empty when the plug-in's answer is the model's; otherwise a report that
// shows the call and both answers.  A method the host cannot call (not
// registered, or the arguments do not fit its declaration) is reported too.
std::string Difference(host::Host &host, const Call &call);

// For the fuzz targets: a stand-in host, made once for the process, with the
// plug-in file at `path` loaded and recording off.  Aborts with a message
// when the file cannot be loaded.
host::Host &HostWith(const char *path);

// Aborts, after printing the report, when the call's answers differ.
void CheckOrAbort(host::Host &host, const Call &call);

}  // namespace fuzzcase

#endif
