// The methods qhost can call: every row the loaded plug-ins registered, with
// the signature the host stand-in parsed from the row's declaration text.
// A name is looked up with Host::Find, in any letter case as in BASIC.
#ifndef TOOLS_QHOST_LANGUAGE_CATALOG_H
#define TOOLS_QHOST_LANGUAGE_CATALOG_H

#include <memory>
#include <string>
#include <vector>

#include "host/declaration.h"
#include "host/host.h"

namespace qhost {

class Catalog {
 public:
  explicit Catalog(host::Host &host) : host_(host) {}

  // Loads a plug-in file through the host stand-in and takes its rows.  False
  // with a message naming the file when it is missing, cannot be loaded or
  // has no REALPluginMain.
  bool Load(const std::string &path, std::string *error);

  // Up to `most` registered names nearest to `name`, nearest first.
  std::vector<std::string> Nearest(const std::string &name, size_t most = 3) const;

  // What --list prints: each plug-in file's path on a line of its own, then
  // its rows' declarations, indented, each that cannot be called followed by
  // why.
  std::string Listing() const;

  const std::vector<std::unique_ptr<host::Plugin>> &Plugins() const { return host_.Plugins(); }
  host::Host &Host() const { return host_; }

 private:
  host::Host &host_;
};

}  // namespace qhost

#endif
