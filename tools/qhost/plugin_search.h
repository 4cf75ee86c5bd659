// Where qhost finds its plug-in files when no --plugin names them, in this
// order, the first that has any:
//
//   1. ../Plugins beside the program (an install: PREFIX/bin/qhost beside
//      PREFIX/Plugins/): those of the files the build makes that are there;
//   2. for the program of a build tree, and only for it (the very file that
//      tree built, not a copy elsewhere nor the tree moved), the plug-in
//      files that tree built.
//
// So a qhost copied elsewhere never loads a build tree's files unseen.
#ifndef TOOLS_QHOST_PLUGIN_SEARCH_H
#define TOOLS_QHOST_PLUGIN_SEARCH_H

#include <string>
#include <vector>

namespace qhost {

struct PluginSearch {
  std::string program;             // the running program's file, resolved
  std::string builtProgram;        // the program's file as its build tree made it
  std::vector<std::string> built;  // the plug-in files that build tree made
};

// The files to load, in the order of `built`; none, with *tried naming the
// places looked in for the message, when no place has any.
std::vector<std::string> FindPlugins(const PluginSearch &search, std::string *tried);

// The running program's file (/proc/self/exe), resolved; empty when the
// system does not say.
std::string RunningProgram();

}  // namespace qhost

#endif
