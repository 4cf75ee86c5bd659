// The host's declaration syntax, as plug-ins register their methods:
//   Name(arg As Type, arg As Type) as Type
// "As" in any letter case; Type is Integer or String (any case); the result
// part may be left out (a method without result).
#ifndef HOST_DECLARATION_H
#define HOST_DECLARATION_H

#include <string>
#include <vector>

namespace host {

enum class Type { kNone, kInteger, kString };

const char *TypeName(Type type);  // "Integer", "String", "nothing"

struct Parameter {
  std::string name;
  Type type;
};

struct Signature {
  std::string name;
  std::vector<Parameter> parameters;
  Type result = Type::kNone;
};

// Parses `text` into `signature`.  On a syntax error gives false and a
// message that names the 1-based column.
bool ParseDeclaration(const std::string &text, Signature *signature, std::string *error);

}  // namespace host

#endif
