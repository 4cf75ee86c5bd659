/*
 * Loads plug-ins into the host and reads back the rows it holds. Listing prints every row, while
 * Nearest ranks by edit distance the names of those that can be called. The catalog keeps no copy,
 * so each call walks Plugins() as it then stands.
 */
#include "tools/qhost/language/catalog.h"

#include <algorithm>

#include "host/ascii_case.h"

namespace qhost {

namespace {

std::string Lower(std::string s) {
  for (char &c : s) c = host::LowerAscii(c);
  return s;
}

// The edit distance between two short names.
size_t Distance(const std::string &a, const std::string &b) {
  // A single row serves the whole table: after round i, row[j] is the distance from a's first i
  // characters to b's first j. `diagonal` keeps the previous round's row[j - 1], which is
  // overwritten by then.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); j++) row[j] = j;
  for (size_t i = 1; i <= a.size(); i++) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); j++) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

bool Catalog::Load(const std::string &path, std::string *error) {
  return host_.Load(path, error) != nullptr;
}

std::string Catalog::Listing() const {
  std::string listing;
  for (const auto &plugin : Plugins()) {
    listing += plugin->path + "\n";
    for (const host::Method &m : plugin->methods) {
      if (m.parsed)
        listing += "  " + m.declaration + "\n";
      else
        listing += "  " + m.declaration + "   (cannot be called: " + m.parseError + ")\n";
    }
  }
  return listing;
}

std::vector<std::string> Catalog::Nearest(const std::string &name, size_t most) const {
  std::string wanted = Lower(name);
  // Up to 8 characters allow 2 edits; 9 allow 3.
  size_t limit = std::max<size_t>(2, wanted.size() / 3);
  std::vector<std::pair<size_t, std::string>> near;
  for (const auto &plugin : Plugins()) {
    for (const host::Method &m : plugin->methods) {
      if (!m.parsed) continue;
      std::string candidate = Lower(m.signature.name);
      size_t d = Distance(wanted, candidate);
      // A name that holds what was typed ("Mid" in Q_Mid) is near too.
      if (wanted.size() >= 3 && candidate.find(wanted) != std::string::npos) d = std::min(d, limit);
      // A holding name, capped at the limit, passes but ranks behind closer ones: "mid" in
      // "q_midchars" counts 2, not 7.
      if (d <= limit) near.emplace_back(d, m.signature.name);
    }
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (const auto &n : near) {
    if (names.size() == most) break;
    // The same spelling registered twice is offered once.
    if (std::find(names.begin(), names.end(), n.second) == names.end()) names.push_back(n.second);
  }
  return names;
}

}  // namespace qhost
