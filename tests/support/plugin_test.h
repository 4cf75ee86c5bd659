// Tests reach the methods only through the host stand-in, on the real plug-in
// file: the real export, the real method table and real host records.
#ifndef TESTS_SUPPORT_PLUGIN_TEST_H
#define TESTS_SUPPORT_PLUGIN_TEST_H

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "tests/support/bytes.h"

using host::Value;

inline Value I(int32_t v) { return Value::Int(v); }
inline Value S(std::string bytes) { return Value::Str(std::move(bytes)); }
inline const Value N = Value::Null();  // the null String handle

// Lets failed expectations show values as the plug-ins see them.
namespace host {
inline void PrintTo(const Value &v, std::ostream *os) { *os << Describe(v); }
}  // namespace host

// A copy of a plug-in file under a name of its own, so that loading it gives
// a library instance with a fresh frame (stored resolver and entry cache).
std::string FreshCopy(const std::string &path);
void RemoveCopy(const std::string &copy);

// The entry calls among the host's recorded events, in order.
std::vector<host::Event> CallEvents(const host::Host &host);

// A Host with one plug-in loaded, for a test suite.
class PluginTest : public ::testing::Test {
 protected:
  static void LoadPlugin(const std::string &path);
  static void UnloadPlugin();

  // Calls the method; a call the stand-in refuses fails the test.
  static Value Call(const std::string &name, const std::vector<Value> &args);
  // Expects the method's answer to be `want`; a failure names the call as
  // host::Describe does: "Q_Mid('61 82 A0', 2, -1)".
  static void ExpectAnswer(const std::string &name, const std::vector<Value> &args,
                           const Value &want);
  static host::Host &Host() { return *host_; }
  // The entry calls the plug-in makes while `run` runs, in order: events are
  // recorded for that time only.
  static std::vector<host::Event> CallsDuring(const std::function<void()> &run);

 private:
  static std::unique_ptr<host::Host> host_;
};

// A Host of each test's own, for tests of loading and entry binding: every
// load takes a fresh copy of the file, so that its frame starts empty, and
// the events start with the load.
class FreshHostTest : public ::testing::Test {
 protected:
  const host::Plugin *LoadFresh(const std::string &path,
                                std::initializer_list<host::Entry> withheld = {});
  // Calls the method; a call the stand-in refuses fails the test.
  Value Call(const std::string &name, const std::vector<Value> &args);
  // How many look-ups of, or calls to, the entry `name` were recorded.
  int Count(host::Event::Kind kind, const char *name) const;
  // The entry calls recorded, in order.
  std::vector<host::Event> Calls() const { return CallEvents(host_); }
  // The calls begin with the version announcement, followed by one
  // registration for each declaration, in order, with a function and no
  // setter.
  void ExpectRows(const char *const *declarations, size_t rows) const;

  host::Host host_;
};

#endif
