// The methods qhost can call: every row the loaded plug-ins registered, with
// the signature parsed from the row's declaration text.
#ifndef TOOLS_QHOST_CATALOG_H
#define TOOLS_QHOST_CATALOG_H

#include <string>
#include <vector>

#include "host/declaration.h"
#include "host/host.h"

namespace qhost {

struct MethodEntry {
  std::string declaration;  // as registered
  bool parsed = false;      // the declaration parsed; else `parseError` says why
  std::string parseError;
  host::Signature signature;
  void *function = nullptr;  // the row's function, called as the signature says
};

struct PluginEntry {
  std::string path;
  std::vector<MethodEntry> methods;  // in registration order
};

class Catalog {
 public:
  explicit Catalog(host::Host &host) : host_(host) {}

  // Loads a plug-in file through the host stand-in and takes its rows.  False
  // with a message naming the file when it is missing, cannot be loaded or
  // has no REALPluginMain.
  bool Load(const std::string &path, std::string *error);

  // The method of that name; names match in any letter case, as in BASIC.
  // A later plug-in's method hides an earlier one's.  Null when there is none.
  const MethodEntry *Find(const std::string &name) const;

  // Up to `most` registered names nearest to `name`, nearest first.
  std::vector<std::string> Nearest(const std::string &name, size_t most = 3) const;

  const std::vector<PluginEntry> &Plugins() const { return plugins_; }
  host::Host &Host() const { return host_; }

 private:
  host::Host &host_;
  std::vector<PluginEntry> plugins_;
};

}  // namespace qhost

#endif
