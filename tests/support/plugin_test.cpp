/*
 * Copies plug-in files under fresh names, loads them into a host and turns the host's answers and
 * recorded events into test expectations. One fixture keeps a single host in a static shared by
 * its tests, so a load must precede any call and recording stays off outside CallsDuring. The
 * other gives each test its own host and deletes its copy straight after loading. Copies that
 * cannot be deleted yet wait in a process-wide list, retried at the next copy and at exit.
 */
#include "tests/support/plugin_test.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

std::unique_ptr<host::Host> PluginTest::host_;

namespace {

// Copies not removed yet: on Windows the file of a loaded library stays
// locked until the library is closed, so they are tried again at the next
// copy and at exit.
std::vector<fs::path> &Pending() {
  static std::vector<fs::path> pending;
  return pending;
}

// A file already gone counts as removed, since fs::remove reports an error only when deletion
// fails. The directory's own result is ignored, so a leftover directory is not retried.
bool TryRemove(const fs::path &copy) {
  std::error_code ec;
  fs::remove(copy, ec);
  if (ec) return false;
  fs::remove(copy.parent_path(), ec);
  return true;
}

void RemovePending() {
  auto &pending = Pending();
  pending.erase(std::remove_if(pending.begin(), pending.end(), TryRemove), pending.end());
}

}  // namespace

std::string FreshCopy(const std::string &path) {
  static int copies = 0;
  if (copies == 0) {
    // Constructs the list before the handler is registered: exit runs these in reverse order, so
    // the handler still finds the list alive.
    Pending();
    atexit(RemovePending);
  }
  RemovePending();
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) abort();
  static std::mt19937 names{std::random_device{}()};
  fs::path dir;
  do {
    // An existing directory gives false with no error, so another name is drawn; a real error ends
    // the loop and aborts below.
    dir = tmp / ("qp-test-" + std::to_string(names()));
  } while (!fs::create_directory(dir, ec) && !ec);
  if (ec) abort();
  fs::path copy = dir / ("copy" + std::to_string(++copies) + fs::path(path).extension().string());
  std::ifstream in(path, std::ios::binary);
  std::ofstream out(copy, std::ios::binary);
  out << in.rdbuf();
  // An empty source also aborts, because inserting no characters sets the output's failbit.
  if (!in || !out) abort();
  return copy.string();
}

void RemoveCopy(const std::string &copy) {
  if (!TryRemove(copy)) Pending().push_back(copy);
}

void PluginTest::LoadPlugin(const std::string &path) {
  host_ = std::make_unique<host::Host>();
  std::string error;
  if (!host_->Load(path, &error)) {
    fprintf(stderr, "%s\n", error.c_str());
    abort();
  }
  host_->SetRecording(false);
}

void PluginTest::UnloadPlugin() { host_.reset(); }

Value PluginTest::Call(const std::string &name, const std::vector<Value> &args) {
  Value result;
  std::string error;
  EXPECT_TRUE(host_->Call(name, args, &result, &error)) << error;
  return result;
}

void PluginTest::ExpectAnswer(const std::string &name, const std::vector<Value> &args,
                              const Value &want) {
  EXPECT_EQ(Call(name, args), want) << host::Describe(name, args);
}

std::vector<host::Event> PluginTest::CallsDuring(const std::function<void()> &run) {
  host_->ClearEvents();
  // Clearing comes first, so events from earlier recording cannot leak into the result.
  host_->SetRecording(true);
  run();
  host_->SetRecording(false);
  return CallEvents(*host_);
}

const host::Plugin *FreshHostTest::LoadFresh(const std::string &path,
                                             std::initializer_list<host::Entry> withheld) {
  // Entries are withheld before Load, so that the plug-in already misses them while it loads.
  for (host::Entry e : withheld) host_.Withhold(e);
  std::string error;
  std::string copy = FreshCopy(path);
  const host::Plugin *plugin = host_.Load(copy, &error);
  RemoveCopy(copy);  // the loaded library stays mapped
  EXPECT_NE(plugin, nullptr) << error;
  return plugin;
}

Value FreshHostTest::Call(const std::string &name, const std::vector<Value> &args) {
  Value result;
  std::string error;
  EXPECT_TRUE(host_.Call(name, args, &result, &error)) << error;
  return result;
}

int FreshHostTest::Count(host::Event::Kind kind, const char *name) const {
  auto events = host_.Events();
  return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const host::Event &e) {
    return e.kind == kind && e.name == name;
  }));
}

std::vector<host::Event> CallEvents(const host::Host &host) {
  std::vector<host::Event> calls;
  for (const host::Event &e : host.Events())
    if (e.kind == host::Event::kCall) calls.push_back(e);
  return calls;
}

void FreshHostTest::ExpectRows(const char *const *declarations, size_t rows) const {
  auto calls = Calls();
  // Fatal on mismatch, as the indexing below relies on it: 3 declarations need 4 calls, with
  // declaration 0 matched to call 1.
  ASSERT_EQ(calls.size(), rows + 1);
  EXPECT_EQ(calls[0].name, "RegisterPluginVersion");
  EXPECT_EQ(calls[0].number, 5);
  for (size_t i = 0; i < rows; i++) {
    EXPECT_EQ(calls[i + 1].name, "PluginRegisterMethod");
    EXPECT_STREQ(calls[i + 1].row->declaration, declarations[i]);
    EXPECT_EQ(calls[i + 1].row->setter, nullptr);
    EXPECT_NE(calls[i + 1].row->function, nullptr);
  }
}
