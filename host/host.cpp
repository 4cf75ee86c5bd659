/*
 * Plays the host to plug-ins in one process: it loads a library, runs its main function with a
 * resolver for four entries, and collects the methods the plug-in registers. A call by name finds
 * a method, turns the arguments into host strings and integers, and goes through an invoker picked
 * from the parsed signature. The entries are plain functions, so they reach the Host through one
 * global pointer and need it to exist. Thread-local pointers decide who owns a string that a
 * plug-in builds: the running call, an arena or the Host. One mutex guards the events, the methods
 * and the Host's string list.
 */
#include "host/host.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "host/ascii_case.h"
#include "host/call_check.h"
#include "host/hex.h"
#include "host/library.h"

namespace host {

namespace {

Host *active = nullptr;  // the Host the entries serve

// The index is the Entry value, and it also selects in kAddresses and withheld_, while the entries
// record themselves by literal index. A new order has to be made in all of these together.
constexpr const char *kEntryNames[kEntryCount] = {"RegisterPluginVersion", "PluginRegisterMethod",
                                                  "REALBuildString", "StringGetCString"};

// A record and a buffer of length + 1 zero bytes.  calloc gives large blocks
// as fresh pages, which take no memory until written.
HostString MakeZeroString(int32_t length) {
  // A negative length counts as zero. Length 5 allocates six bytes, the leading one and five of
  // text, and records 5.
  size_t n = length > 0 ? static_cast<size_t>(length) : 0;
  auto *record = static_cast<HostStringRecord *>(calloc(1, sizeof(HostStringRecord)));
  auto *buffer = static_cast<unsigned char *>(calloc(1, n + 1));
  if (!record || !buffer) abort();
  buffer[0] = 0xEE;  // the host's own byte, never read by a plug-in
  record->buffer = buffer;
  record->length = static_cast<intptr_t>(n);
  return record;
}

HostString MakeString(const void *bytes, int32_t length) {
  HostString s = MakeZeroString(length);
  auto *text = const_cast<unsigned char *>(s->buffer) + 1;
  // An empty string may come with null bytes, which memcpy must not be given even for a size of
  // zero.
  if (s->length) memcpy(text, bytes, static_cast<size_t>(s->length));
  return s;
}

void FreeString(HostString s) {
  if (!s) return;
  free(const_cast<unsigned char *>(s->buffer));
  free(s);
}

// The invokers, one for each result and list of parameter kinds: the
// parameters of InvokeAs<R, kIntegers, I...> are I... in order, parameter i
// an int32_t when bit i of kIntegers is set and a HostString otherwise.
template <typename T>
T Passed(const Argument &a) {
  if constexpr (std::is_same_v<T, int32_t>)
    return a.number;
  else
    return a.string;
}

// With kIntegers 5 (binary 101), parameters 0 and 2 are int32_t and parameter 1 is a HostString.
template <unsigned kIntegers, size_t kI>
using ParameterType = std::conditional_t<((kIntegers >> kI) & 1u) != 0, int32_t, HostString>;

// Rebuilds the function's type from the template parameters and calls through it. The compiler
// cannot check the cast, so the signature must describe the real function. An integer result is
// returned and leaves *string untouched; the other kinds set *string and return 0.
template <typename R, unsigned kIntegers, size_t... kI>
int32_t InvokeAs(void *function, const Argument *args, HostString *string) {
  auto f = reinterpret_cast<R (*)(ParameterType<kIntegers, kI>...)>(function);
  if constexpr (std::is_same_v<R, int32_t>) {
    return f(Passed<ParameterType<kIntegers, kI>>(args[kI])...);
  } else if constexpr (std::is_same_v<R, HostString>) {
    *string = f(Passed<ParameterType<kIntegers, kI>>(args[kI])...);
    return 0;
  } else {
    f(Passed<ParameterType<kIntegers, kI>>(args[kI])...);
    *string = nullptr;
    return 0;
  }
}

// The lambda exists only to turn kCount into the index pack 0 to kCount - 1 that InvokeAs expands
// over the arguments.
template <typename R, size_t kCount, unsigned kIntegers>
int32_t Invoke(void *function, const Argument *args, HostString *string) {
  return [&]<size_t... kI>(std::index_sequence<kI...>) {
    return InvokeAs<R, kIntegers, kI...>(function, args, string);
  }
  (std::make_index_sequence<kCount>{});
}

// The invokers of kCount parameters, by their kIntegers.
template <typename R, size_t kCount, unsigned... kMasks>
constexpr std::array<Invoker, sizeof...(kMasks)> InvokerRow(
    std::integer_sequence<unsigned, kMasks...>) {
  return {&Invoke<R, kCount, kMasks>...};
}

// Looks up a ready instantiation, since the types are known only at run time. Row n has 2^n
// invokers, 127 in all for each result type. A string followed by an integer gives count 2 and
// integers 2, hence r2[2]. Neither index is checked here: count must be at most 6 and integers
// below 2^count.
template <typename R>
Invoker InvokerFor(size_t count, unsigned integers) {
  static_assert(kMaxParameters == 6, "a row for each count of parameters");
  static constexpr auto r0 = InvokerRow<R, 0>(std::make_integer_sequence<unsigned, 1>{});
  static constexpr auto r1 = InvokerRow<R, 1>(std::make_integer_sequence<unsigned, 2>{});
  static constexpr auto r2 = InvokerRow<R, 2>(std::make_integer_sequence<unsigned, 4>{});
  static constexpr auto r3 = InvokerRow<R, 3>(std::make_integer_sequence<unsigned, 8>{});
  static constexpr auto r4 = InvokerRow<R, 4>(std::make_integer_sequence<unsigned, 16>{});
  static constexpr auto r5 = InvokerRow<R, 5>(std::make_integer_sequence<unsigned, 32>{});
  static constexpr auto r6 = InvokerRow<R, 6>(std::make_integer_sequence<unsigned, 64>{});
  static constexpr const Invoker *rows[] = {r0.data(), r1.data(), r2.data(), r3.data(),
                                            r4.data(), r5.data(), r6.data()};
  return rows[count][integers];
}

// The invoker of a parsed signature, or null beyond kMaxParameters.
Invoker InvokerOf(const Signature &signature) {
  const std::vector<Parameter> &parameters = signature.parameters;
  // This comes before the masks are built because the rows end at kMaxParameters.
  if (parameters.size() > kMaxParameters) return nullptr;
  unsigned integers = 0;
  for (size_t i = 0; i < parameters.size(); i++)
    integers |= parameters[i].type == Type::kInteger ? 1u << i : 0;
  switch (signature.result) {
    case Type::kInteger: return InvokerFor<int32_t>(parameters.size(), integers);
    case Type::kString: return InvokerFor<HostString>(parameters.size(), integers);
    case Type::kNone: break;
  }
  return InvokerFor<void>(parameters.size(), integers);
}

// The strings of the Host::Call running on this thread, or null outside one.
thread_local std::vector<HostString> *callStrings = nullptr;
// The arena that makes this thread's other strings, or null: the Host's list.
thread_local StringArena *threadArena = nullptr;

Event Happened(Event::Kind kind, const char *name) {
  Event e;
  e.kind = kind;
  e.name = name;
  return e;
}

}  // namespace

// The host entries handed to plug-ins through the resolver.
struct Entries {
  // A withheld entry looks just like an unknown name to the plug-in: both give null. The lookup is
  // recorded either way, with supplied telling the outcome.
  static void *Resolve(const char *name) {
    void *entry = nullptr;
    for (int i = 0; i < kEntryCount; i++) {
      if (strcmp(name, kEntryNames[i]) == 0 &&
          !active->withheld_[i].load(std::memory_order_relaxed))
        entry = kAddresses[i];
    }
    Event e = Happened(Event::kLookup, name);
    e.supplied = entry != nullptr;
    active->Record(e);
    return entry;
  }
  static void RegisterPluginVersion(int32_t version) {
    Event e = Happened(Event::kCall, kEntryNames[0]);
    e.number = version;
    active->Record(e);
  }
  // Parses the row's declaration and adds the method to the plug-in whose main is running. A
  // declaration that fails to parse is stored too, with its error, and Find passes over it.
  // Outside a registration the event is still recorded but the method is dropped.
  static void PluginRegisterMethod(const MethodDefinition *row) {
    Event e = Happened(Event::kCall, kEntryNames[1]);
    e.row = row;
    active->Record(e);
    Method method;
    method.declaration = row->declaration ? row->declaration : "";
    method.row = row;
    method.plugin = active->registering_;
    method.parsed = ParseDeclaration(method.declaration, &method.signature, &method.parseError);
    if (method.parsed) method.invoke = InvokerOf(method.signature);
    // Taken only after Record has returned, because Record locks the same mutex, which is not
    // recursive.
    std::lock_guard<std::mutex> lock(active->mutex_);
    if (active->registering_) active->registering_->methods.push_back(method);
  }
  // The arena's strings first, the commonest in a long run, with nothing
  // recorded: the rest, out of line, keeps this path free of its frame.
  static HostString REALBuildString(const void *bytes, int32_t length) {
    if (threadArena && !callStrings && !active->Recording())
      return threadArena->Make(bytes, length);
    return BuildString(bytes, length);
  }
  // Handles the cases the short path leaves: recording on, a Host::Call running, or no arena. The
  // string ends with exactly one owner, and a running call takes precedence over the arena.
  __attribute__((noinline)) static HostString BuildString(const void *bytes, int32_t length) {
    StringArena *arena = threadArena && !callStrings ? threadArena : nullptr;
    HostString s = arena ? arena->Make(bytes, length) : MakeString(bytes, length);
    if (active->Recording()) {  // the copy of the bytes only when it is kept
      Event e = Happened(Event::kCall, kEntryNames[2]);
      e.number = length;
      e.nullAddress = bytes == nullptr;
      e.bytes = Host::Text(s);
      e.handle = s;
      active->Record(e);
    }
    // Host::Call sorts these out once the method returns, so they need no lock here: the list
    // belongs to this thread.
    if (callStrings) {
      callStrings->push_back(s);
      return s;
    }
    if (arena) return s;
    std::lock_guard<std::mutex> lock(active->mutex_);
    active->strings_.push_back(s);
    return s;
  }
  // The pointer leads into the string's own buffer, past the leading byte, so it lasts no longer
  // than the string does.
  static const char *StringGetCString(HostString s) {
    Event e = Happened(Event::kCall, kEntryNames[3]);
    e.nullAddress = s == nullptr;
    e.handle = s;
    active->Record(e);
    return s ? reinterpret_cast<const char *>(s->buffer + 1) : nullptr;
  }
  static inline void *const kAddresses[kEntryCount] = {
      reinterpret_cast<void *>(&RegisterPluginVersion),
      reinterpret_cast<void *>(&PluginRegisterMethod), reinterpret_cast<void *>(&REALBuildString),
      reinterpret_cast<void *>(&StringGetCString)};
};

std::string Describe(const Value &value) {
  if (value.kind == Value::kInteger) return std::to_string(value.integer);
  if (value.kind == Value::kNull) return "null handle";
  return Hex(value.bytes);
}

// For a method Left with the string "ab" and the integer 1 this gives: Left('a b', 1).
std::string Describe(const std::string &method, const std::vector<Value> &args) {
  std::string text = method + "(";
  for (size_t i = 0; i < args.size(); i++) text += (i ? ", " : "") + Describe(args[i]);
  return text + ")";
}

const char *EntryName(Entry entry) { return kEntryNames[static_cast<int>(entry)]; }

void *Host::EntryAddress(Entry entry) { return Entries::kAddresses[static_cast<int>(entry)]; }

Host::Host() {
  if (active) abort();  // one host per process at a time
  active = this;
}

// The active pointer is cleared last, since every entry dereferences it and code run while a
// library closes could still call one.
Host::~Host() {
  for (auto &plugin : plugins_) CloseLibrary(plugin->library);
  for (HostString s : strings_) FreeString(s);
  active = nullptr;
}

// Affects later lookups only: an address the plug-in has already resolved keeps working until it
// asks again, for instance through RunMain.
void Host::Withhold(Entry entry) {
  withheld_[static_cast<int>(entry)].store(true, std::memory_order_relaxed);
}

void Host::Offer(Entry entry) {
  withheld_[static_cast<int>(entry)].store(false, std::memory_order_relaxed);
}

// The flag is tested before the lock, so that with recording off an entry costs no contention.
void Host::Record(Event event) {
  if (!recording_.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(std::move(event));
}

std::vector<Event> Host::Events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

void Host::ClearEvents() {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.clear();
}

// Turning recording off keeps the events already held; ClearEvents drops them.
void Host::SetRecording(bool on) { recording_.store(on, std::memory_order_relaxed); }

bool Host::Recording() const { return recording_.load(std::memory_order_relaxed); }

const Plugin *Host::Load(const std::string &path, std::string *error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    if (error) *error = "plug-in file " + path + " does not exist";
    return nullptr;
  }
  std::string why;
  void *library = OpenLibrary(path, &why);
  if (!library) {
    if (error) *error = "cannot load plug-in file " + path + ": " + why;
    return nullptr;
  }
  auto main = reinterpret_cast<void (*)(EntryResolver)>(FindSymbol(library, "REALPluginMain"));
  if (!main) {
    // No Plugin owns the library yet, so the destructor would not close it.
    CloseLibrary(library);
    if (error) *error = "plug-in file " + path + " has no REALPluginMain";
    return nullptr;
  }
  auto plugin = std::make_unique<Plugin>();
  plugin->path = path;
  plugin->library = library;
  plugin->main = main;
  // Stored before Register runs, since methods keep a pointer to their Plugin. The unique_ptr
  // keeps that address fixed when the list grows.
  plugins_.push_back(std::move(plugin));
  Register(*plugins_.back());
  return plugins_.back().get();
}

// Matches by address to get from the caller's const pointer to the owned plug-in; a pointer that
// is not in the list does nothing. Registering again clears the methods, so Method pointers from
// an earlier Find are no longer valid.
void Host::RunMain(const Plugin *plugin) {
  for (auto &owned : plugins_)
    if (owned.get() == plugin) Register(*owned);
}

void Host::Register(Plugin &plugin) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    plugin.methods.clear();
    registering_ = &plugin;
  }
  // Runs with the mutex released: the entries that main calls lock it themselves and would
  // deadlock.
  plugin.main(&Entries::Resolve);
  std::lock_guard<std::mutex> lock(mutex_);
  registering_ = nullptr;
}

// Searches the newest plug-in first, so when two define the same name the one loaded later wins.
// Within one plug-in the first registered match wins.
const Method *Host::Find(const std::string &name, Case letters) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto plugin = plugins_.rbegin(); plugin != plugins_.rend(); ++plugin) {
    for (const Method &method : (*plugin)->methods) {
      const std::string &known = method.signature.name;
      bool same = letters == Case::kExact ? known == name : SameName(name, known.c_str());
      if (method.parsed && same) return &method;
    }
  }
  return nullptr;
}

bool Host::Call(const std::string &name, const std::vector<Value> &args, Value *result,
                std::string *error) {
  const Method *method = Find(name);
  if (!method) {
    if (error) *error = "no method named " + name + " is registered";
    return false;
  }
  return Call(*method, args, result, error);
}

bool Host::Call(const Method &method, const std::vector<Value> &args, Value *result,
                std::string *error) {
  if (!Fits(method, args, error)) return false;
  // The array has a fixed size, so args must be no longer than kMaxParameters by this point.
  Argument prepared[kMaxParameters];
  for (size_t i = 0; i < args.size(); i++) {
    const Value &v = args[i];
    if (v.kind == Value::kInteger)
      prepared[i] = Argument::Int(v.integer);
    else if (v.kind == Value::kString)
      prepared[i] = Argument::Str(MakeString(v.bytes.data(), static_cast<int32_t>(v.bytes.size())));
  }
  std::vector<HostString> built;
  // A method may lead to another Host::Call on this thread; saving and restoring the list keeps
  // the strings of the two calls apart.
  std::vector<HostString> *outer = callStrings;
  callStrings = &built;
  HostString returned = nullptr;
  int32_t number = CallPrepared(&method, prepared, args.size(), &returned);
  callStrings = outer;
  // The result is copied out before anything is freed, because a method may return one of its own
  // arguments.
  Value out;
  if (method.signature.result == Type::kInteger)
    out = Value::Int(number);
  else if (returned)
    out = Value::Str(Text(returned));
  for (size_t i = 0; i < args.size(); i++) FreeString(prepared[i].string);
  // A returned string built in this call is finished with once copied. The others pass to the
  // Host's list, as the plug-in may have kept their handles, and live until Release or the
  // destructor.
  for (HostString s : built) {
    if (s == returned) {
      FreeString(s);
    } else {
      std::lock_guard<std::mutex> lock(mutex_);
      strings_.push_back(s);
    }
  }
  if (result) *result = out;
  return true;
}

HostString Host::NewString(const std::string &bytes) {
  HostString s = MakeString(bytes.data(), static_cast<int32_t>(bytes.size()));
  std::lock_guard<std::mutex> lock(mutex_);
  strings_.push_back(s);
  return s;
}

// The caller may fill the text through *text, which stays valid until the string is released.
HostString Host::NewZeroString(int32_t length, unsigned char **text) {
  HostString s = MakeZeroString(length);
  *text = const_cast<unsigned char *>(s->buffer) + 1;
  std::lock_guard<std::mutex> lock(mutex_);
  strings_.push_back(s);
  return s;
}

void Host::Release(HostString s) {
  if (!s) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find(strings_.rbegin(), strings_.rend(), s);
    if (it == strings_.rend()) return;  // not one of ours
    // A reverse iterator's base() lies one element past the one it refers to, hence the step. With
    // three strings and a match on the last, this gives begin + 2. Removing the handle also keeps
    // the destructor from freeing it twice.
    strings_.erase(std::next(it).base());
  }
  FreeString(s);
}

// Applies to the calling thread only; null sends its strings back to the Host's list.
void Host::SetThreadArena(StringArena *arena) { threadArena = arena; }

// Copies by the recorded length, so zero bytes inside the text survive. A null handle and an empty
// string both give an empty result.
std::string Host::Text(HostString s) {
  if (!s) return {};
  return std::string(reinterpret_cast<const char *>(s->buffer + 1), static_cast<size_t>(s->length));
}

}  // namespace host
