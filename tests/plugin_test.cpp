/*
 * Keeps one static host for the tests: LoadPlugin must create it before Call uses it, and
 * UnloadPlugin destroys it. Separate helpers copy a file into its own temporary directory and
 * remove both again.
 */
#include "tests/plugin_test.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

std::unique_ptr<host::Host> PluginTest::host_;

std::string FreshCopy(const std::string &path) {
  static int copies = 0;
  const char *tmp = getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/qp-test-XXXXXX";
  // Replaces the X's in place, so `dir` then names the new directory.
  if (!mkdtemp(&dir[0])) abort();
  std::string copy = dir + "/copy" + std::to_string(++copies) + ".so";
  std::ifstream in(path, std::ios::binary);
  std::ofstream out(copy, std::ios::binary);
  out << in.rdbuf();
  // An empty source aborts too, since inserting no characters sets failbit on `out`.
  if (!in || !out) abort();
  return copy;
}

void RemoveCopy(const std::string &copy) {
  remove(copy.c_str());
  // rmdir takes only an empty directory, so the file goes first.
  rmdir(copy.substr(0, copy.rfind('/')).c_str());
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
  // Non-fatal: after a failed call the test continues with `result` as it stands.
  EXPECT_TRUE(host_->Call(name, args, &result, &error)) << error;
  return result;
}
