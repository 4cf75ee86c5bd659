/*
 * Calls a function whose parameter types are known only at run time. The signature is turned into
 * libffi's type list, the arguments into storage with a pointer to each, and the raw result back
 * into a host Value. Host strings made for the arguments are released both after the call and when
 * libffi refuses the shape.
 */
#include "tools/qhost/ffi_call.h"

#include <ffi.h>
#include <stdint.h>

namespace qhost {

namespace {

// kNone becomes void, which libffi takes as a result type but not as a parameter.
ffi_type *FfiType(host::Type type) {
  switch (type) {
    case host::Type::kInteger: return &ffi_type_sint32;
    case host::Type::kString: return &ffi_type_pointer;
    case host::Type::kNone: break;
  }
  return &ffi_type_void;
}

}  // namespace

bool CallDeclared(host::Host &host, void *function, const host::Signature &signature,
                  const std::vector<host::Value> &args, host::Value *result, std::string *error) {
  size_t n = signature.parameters.size();
  if (args.size() != n) {
    *error = "internal: the arguments do not fit the signature";
    return false;
  }
  std::vector<ffi_type *> types(n);
  // Sized once and not grown afterwards: `slots` holds the addresses of these elements, and a
  // reallocation would leave them dangling.
  std::vector<int32_t> integers(n);
  std::vector<HostString> strings(n, nullptr);
  std::vector<void *> slots(n);
  for (size_t i = 0; i < n; i++) {
    types[i] = FfiType(signature.parameters[i].type);
    if (signature.parameters[i].type == host::Type::kInteger) {
      integers[i] = args[i].integer;
      slots[i] = &integers[i];
    } else {
      // Any other kind leaves the handle null, which is how the null Value reaches the plug-in.
      if (args[i].kind == host::Value::kString) strings[i] = host.NewString(args[i].bytes);
      slots[i] = &strings[i];
    }
  }
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(n), FfiType(signature.result),
                   types.data()) != FFI_OK) {
    for (HostString s : strings) host.Release(s);
    *error = "libffi cannot make a call of the declaration's shape";
    return false;
  }
  // libffi widens small integer results to a whole ffi_arg.
  union {
    // Where ffi_arg has 8 bytes, a 4-byte int32_t here would be overrun by the result.
    ffi_sarg integer;
    HostString string;
  } out{};
  ffi_call(&cif, reinterpret_cast<void (*)()>(function), &out, slots.data());
  switch (signature.result) {
    case host::Type::kInteger:
      *result = host::Value::Int(static_cast<int32_t>(out.integer));
      break;
    case host::Type::kString:
      *result = out.string ? host::Value::Str(host::Host::Text(out.string)) : host::Value::Null();
      // Released only now, after Text has read it for the Value above.
      host.Release(out.string);
      break;
    case host::Type::kNone:
      *result = host::Value::Null();
      break;
  }
  for (HostString s : strings) host.Release(s);
  return true;
}

}  // namespace qhost
