#include "host/declaration.h"

#include <ctype.h>

#include "host/ascii_case.h"

namespace host {

const char *TypeName(Type type) {
  switch (type) {
    case Type::kInteger: return "Integer";
    case Type::kString: return "String";
    default: return "nothing";
  }
}

namespace {

struct Parser {
  const std::string &text;
  size_t at = 0;
  std::string *error;

  void Blanks() {
    while (at < text.size() && isspace(static_cast<unsigned char>(text[at]))) at++;
  }
  bool Fail(const std::string &what) {
    if (error) *error = "column " + std::to_string(at + 1) + ": " + what;
    return false;
  }
  bool Word(std::string *word) {
    Blanks();
    size_t begin = at;
    while (at < text.size() && (isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
      at++;
    if (at == begin) return Fail("a name was expected");
    *word = text.substr(begin, at - begin);
    return true;
  }
  bool Punct(char c) {
    Blanks();
    if (at < text.size() && text[at] == c) {
      at++;
      return true;
    }
    return false;
  }
  bool TypeAfterAs(Type *type) {
    std::string as, name;
    size_t before = at;
    if (!Word(&as)) return false;
    if (!SameName(as, "as")) {
      at = before;
      Blanks();
      return Fail("\"As\" was expected");
    }
    Blanks();
    before = at;
    if (!Word(&name)) return false;
    if (SameName(name, "integer")) {
      *type = Type::kInteger;
    } else if (SameName(name, "string")) {
      *type = Type::kString;
    } else {
      at = before;
      return Fail("unknown type \"" + name + "\" (Integer or String)");
    }
    return true;
  }
};

}  // namespace

bool ParseDeclaration(const std::string &text, Signature *signature, std::string *error) {
  Parser p{text, 0, error};
  Signature s;
  if (!p.Word(&s.name)) return false;
  if (!p.Punct('(')) return p.Fail("\"(\" was expected");
  if (!p.Punct(')')) {
    // A comma must be followed by another parameter, so "F(a As Integer,)" fails; only an
    // immediate ")" gives an empty list.
    do {
      Parameter parameter;
      if (!p.Word(&parameter.name) || !p.TypeAfterAs(&parameter.type)) return false;
      s.parameters.push_back(parameter);
    } while (p.Punct(','));
    if (!p.Punct(')')) return p.Fail("\",\" or \")\" was expected");
  }
  p.Blanks();
  // With no text left, s.result keeps kNone.
  if (p.at < text.size() && !p.TypeAfterAs(&s.result)) return false;
  p.Blanks();
  if (p.at < text.size()) return p.Fail("unexpected text after the declaration");
  *signature = s;
  return true;
}

}  // namespace host
