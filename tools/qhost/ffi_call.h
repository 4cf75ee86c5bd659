// Calling a plug-in method through libffi, from the signature parsed out of
// its declaration: each Integer is passed as an int32_t, each String as a
// HostString, and the result is read as the declaration's result type.
#ifndef TOOLS_QHOST_FFI_CALL_H
#define TOOLS_QHOST_FFI_CALL_H

#include <string>
#include <vector>

#include "host/declaration.h"
#include "host/host.h"

namespace qhost {

// Calls `function` with `args`, which must fit `signature` in number and type
// (an Integer for each Integer parameter; a String or the null handle for
// each String one).  String arguments become host strings of `host` for the
// call and are freed after it, as is a String result once it is read.  A
// method without result gives the null Value.  False with a message when
// libffi cannot describe the call.
bool CallDeclared(host::Host &host, void *function, const host::Signature &signature,
                  const std::vector<host::Value> &args, host::Value *result, std::string *error);

}  // namespace qhost

#endif
