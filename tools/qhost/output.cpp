/*
 * Formats an evaluated result as one string for display, settling the case of no result before the
 * value is looked at.
 */
#include "tools/qhost/output.h"

#include "tools/qhost/cp932.h"

namespace qhost {

std::string Show(const Result &result, bool hex) {
  if (result.nothing) return "(no result)";
  const host::Value &v = result.value;
  switch (v.kind) {
    case host::Value::kInteger: return std::to_string(v.integer);
    case host::Value::kNull: return "Nil";
    case host::Value::kString: break;
  }
  std::string shown = "\"";
  for (char c : FromCp932(v.bytes)) {
    if (c == '"') shown += '"';
    shown += c;
  }
  shown += '"';
  // Taken from the CP932 bytes, not the converted text.
  if (hex) shown += " [" + HexBytes(v.bytes) + "]";
  return shown;
}

}  // namespace qhost
