// A stand-in for the BASIC host: loads plug-in files, runs REALPluginMain
// with a resolver for the four host entries, keeps the rows the plug-ins
// register, owns the host strings, and calls registered methods by name.
//
// Strings are laid out as the real host lays them out: a record whose buffer
// holds exactly length + 1 bytes, the text at buffer + 1 and no terminating
// zero, so that a plug-in reading past a text is caught by the sanitizers.
//
// The entries are plain C functions without a context argument, so one Host
// at a time serves the process.  Its methods may be called from several
// threads at once.  A call through a Method found beforehand, with the
// events not recorded, takes no lock of the host's: threads calling plug-in
// methods at once then share nothing in the stand-in that would order what
// they do inside the plug-ins.  A thread that makes many calls and drops
// their strings together may have them made in an arena of its own
// (host/string_arena.h, SetThreadArena): no lock and no search of the
// Host's strings then, when each is made or freed.
#ifndef HOST_HOST_H
#define HOST_HOST_H

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "frame/host_abi.h"
#include "host/declaration.h"
#include "host/string_arena.h"

namespace host {

// The four entries the host offers, by the names the resolver answers to.
enum class Entry {
  kRegisterPluginVersion,
  kPluginRegisterMethod,
  kREALBuildString,
  kStringGetCString
};
constexpr int kEntryCount = 4;
const char *EntryName(Entry entry);

// One thing a plug-in did to the host, in the order it happened.
struct Event {
  enum Kind { kLookup, kCall } kind = kLookup;
  std::string name;       // the entry name asked for, or called
  bool supplied = false;  // kLookup: the resolver gave an address
  int32_t number = 0;     // RegisterPluginVersion's version; REALBuildString's length
  const MethodDefinition *row = nullptr;  // PluginRegisterMethod's row
  bool nullAddress = false;               // REALBuildString's bytes, StringGetCString's handle
  std::string bytes;                      // the bytes REALBuildString copied
  HostString handle = nullptr;            // REALBuildString's result; StringGetCString's handle
};

// A value passed to or returned by a method: an Integer, a String, or the
// null String handle.
struct Value {
  enum Kind { kInteger, kString, kNull } kind = kNull;
  int32_t integer = 0;
  std::string bytes;

  static Value Int(int32_t v) { return Value{kInteger, v, {}}; }
  static Value Str(std::string b) { return Value{kString, 0, std::move(b)}; }
  static Value Null() { return Value{}; }
  bool operator==(const Value &o) const {
    return kind == o.kind && integer == o.integer && bytes == o.bytes;
  }
};

// "'61 82 A0'" (host/hex.h), an integer, or "null handle": a value as
// messages show it.
std::string Describe(const Value &value);
// "Q_Mid('61 82 A0', 2, -1)": a call as messages show it.
std::string Describe(const std::string &method, const std::vector<Value> &args);

struct Plugin;

// The most arguments a call through the stand-in passes (the plug-ins'
// longest declaration has four): each count up to it has its own call.
constexpr size_t kMaxParameters = 6;

// One argument of CallPrepared: an Integer, or a String passed as a handle
// that the caller made (NewString) and keeps.
struct Argument {
  bool integer = false;
  int32_t number = 0;
  HostString string = nullptr;

  static Argument Int(int32_t v) { return Argument{true, v, nullptr}; }
  static Argument Str(HostString s) { return Argument{false, 0, s}; }
};

// A method's function called as the C function its declaration makes it,
// chosen once per declaration, so that each call passes the arguments as
// they are, without a look at their kinds: the Integers and Strings of
// `args` in order; an Integer result is given back (else 0), a String
// result goes to *string (null for a method without result).  Every call
// the stand-in makes, of every caller, goes through one.
using Invoker = int32_t (*)(void *function, const Argument *args, HostString *string);

struct Method {
  std::string declaration;                // as registered, letter for letter
  Signature signature;                    // parsed from the declaration
  const MethodDefinition *row = nullptr;  // the plug-in's own row
  const Plugin *plugin = nullptr;
  bool parsed = false;  // the declaration parsed; else parseError says why
  std::string parseError;
  Invoker invoke = nullptr;  // parsed, and of at most kMaxParameters parameters
};

struct Plugin {
  std::string path;
  void *library = nullptr;
  void (*main)(EntryResolver) = nullptr;
  std::vector<Method> methods;  // in registration order, latest main call
};

// The C type that stands for a declared type in a call: an Integer is an
// int32_t, a String a HostString, no result void.
template <typename T>
constexpr Type TypeOf() {
  static_assert(
      std::is_same_v<T, int32_t> || std::is_same_v<T, HostString> || std::is_same_v<T, void>,
      "a host call passes Integers, Strings and nothing else");
  if constexpr (std::is_same_v<T, int32_t>)
    return Type::kInteger;
  else if constexpr (std::is_same_v<T, HostString>)
    return Type::kString;
  else
    return Type::kNone;
}

// The method's function as the C function R(A...), or null unless its
// declaration is exactly that: how compiled host code calls a method, with
// no argument switch between caller and plug-in (for callers that repeat
// one call many times, as the per-record benchmarks do).  A String result
// is the caller's to release (Host::Release).
template <typename R, typename... A>
auto FunctionOf(const Method &method) -> R (*)(A...) {
  const Type want[] = {TypeOf<A>()..., Type::kNone};
  const std::vector<Parameter> &given = method.signature.parameters;
  if (!method.parsed || method.signature.result != TypeOf<R>() || given.size() != sizeof...(A))
    return nullptr;
  for (size_t i = 0; i < given.size(); i++) {
    if (given[i].type != want[i]) return nullptr;
  }
  return reinterpret_cast<R (*)(A...)>(method.row->function);
}

class Host {
 public:
  Host();
  ~Host();  // closes the plug-ins and frees every string
  Host(const Host &) = delete;
  Host &operator=(const Host &) = delete;

  // Makes the resolver answer null for `entry`, and answer again.  Every
  // entry is offered at first.
  void Withhold(Entry entry);
  void Offer(Entry entry);

  // Opens the plug-in file and runs its REALPluginMain.  Null, with a message
  // naming the file, when it cannot be opened or has no REALPluginMain.
  const Plugin *Load(const std::string &path, std::string *error);

  // Runs the plug-in's REALPluginMain once more; its rows replace the old ones.
  // A plug-in this Host did not load is left alone.
  void RunMain(const Plugin *plugin);

  const std::vector<std::unique_ptr<Plugin>> &Plugins() const { return plugins_; }

  // The method registered under `name` whose declaration parsed (the latest
  // plug-in to register it wins), or null.  With Case::kIgnored the name
  // matches in any ASCII letter case, as BASIC names do (ascii_case.h).
  enum class Case { kExact, kIgnored };
  const Method *Find(const std::string &name, Case letters = Case::kExact) const;

  // Calls a registered method with host strings made from `args`; they and
  // the result string are freed after the call.  False, with a message, for
  // an unknown name or arguments that do not fit (Fits, host/call_check.h).
  bool Call(const std::string &name, const std::vector<Value> &args, Value *result,
            std::string *error);
  // The same for a method found before.  The argument strings, and the
  // strings that REALBuildString makes on this thread during the call, are
  // the call's own: none goes through the host's shared list, except a
  // string the plug-in made and did not return, which the host keeps.
  bool Call(const Method &method, const std::vector<Value> &args, Value *result,
            std::string *error);

  // Calls `method` with `args` as they are, for callers that repeat one call
  // many times (benchmarks, qhost): nothing is copied, parsed or checked, and
  // with recording off nothing is recorded.  The arguments must fit the
  // declaration in number (at most kMaxParameters) and kind.  Gives an
  // Integer result, or 0; a String result goes to *string (when given, else
  // it is released) and stays the Host's until Release, or, on a thread with
  // an arena, the arena's until its Clear.
  int32_t CallPrepared(const Method *method, const Argument *args, size_t count,
                       HostString *string) {
    (void)count;  // the declaration's, which the arguments fit
    HostString s = nullptr;
    const int32_t number = method->invoke(method->row->function, args, &s);
    if (string)
      *string = s;
    else
      Release(s);
    return number;
  }

  // The address the resolver gives for `entry`, withheld or not: for code
  // that stands beside a plug-in and calls the host's entries as it does
  // (the benchmarks' peers build their results through REALBuildString).
  static void *EntryAddress(Entry entry);

  // A host string owned by the host until Release or the end of the Host.
  HostString NewString(const std::string &bytes);
  // The same for `length` zero bytes, written in place through *text (never
  // while a call runs), for texts too large to hold twice.  The buffer comes
  // from calloc, whose large blocks are fresh pages: the zero bytes take no
  // memory until they are written.
  HostString NewZeroString(int32_t length, unsigned char **text);
  void Release(HostString s);
  static std::string Text(HostString s);  // its bytes; empty for null

  // Makes the strings that REALBuildString makes on the calling thread,
  // outside Call, come from `arena` (null: the Host's again).  They are the
  // arena's, freed by its Clear, never to be given to Release; the thread
  // clears the arena only when no call of its own runs.
  static void SetThreadArena(StringArena *arena);

  std::vector<Event> Events() const;
  void ClearEvents();
  void SetRecording(bool on);  // on by default
  bool Recording() const;

 private:
  friend struct Entries;
  void Record(Event event);
  // Runs the plug-in's REALPluginMain and keeps the rows it registers.
  void Register(Plugin &plugin);

  mutable std::mutex mutex_;
  // Read by the resolver, which a plug-in may call from any thread during a
  // call; atomic, not under mutex_, so that the resolver takes no lock.
  std::atomic<bool> withheld_[kEntryCount] = {};
  std::atomic<bool> recording_{true};
  std::vector<Event> events_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  Plugin *registering_ = nullptr;
  std::vector<HostString> strings_;
};

}  // namespace host

#endif
