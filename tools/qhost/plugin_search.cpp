/*
 * Looks for plug-in files in up to two places and returns those of the first that has any. The
 * names come from the built list and are tried in the Plugins directory first; the built files
 * themselves follow only if the running program is the built one. The two programs are compared as
 * resolved paths, so the caller passes the running one resolved, as RunningProgram gives it.
 */
#include "tools/qhost/plugin_search.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

namespace qhost {

namespace {

std::string Resolved(const std::string &path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string Directory(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string Name(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// "a, b and c"
std::string Listed(const std::vector<std::string> &items) {
  std::string list;
  for (size_t i = 0; i < items.size(); i++)
    list += (i == 0 ? "" : i + 1 < items.size() ? ", " : " and ") + items[i];
  return list;
}

}  // namespace

std::vector<std::string> FindPlugins(const PluginSearch &search, std::string *tried) {
  std::vector<std::string> found, names;
  for (const std::string &file : search.built) names.push_back(Name(file));
  const std::string beside = Directory(search.program) + "/../Plugins";
  for (const std::string &name : names) {
    // realpath fails for a file that does not exist, so an empty result also means the plug-in is
    // absent.
    std::string file = Resolved(beside + "/" + name);
    if (!file.empty()) found.push_back(file);
  }
  if (!found.empty()) return found;
  *tried = Listed(names) + " in " + beside;
  const std::string builtProgram = Resolved(search.builtProgram);
  // Resolved gives an empty path on failure, so without the first test two unknown programs would
  // compare equal.
  if (search.program.empty() || builtProgram != search.program) return found;
  for (const std::string &file : search.built) {
    if (access(file.c_str(), F_OK) == 0) found.push_back(file);
  }
  if (found.empty()) *tried += ", nor the build tree's " + Listed(search.built);
  return found;
}

std::string RunningProgram() { return Resolved("/proc/self/exe"); }

}  // namespace qhost
