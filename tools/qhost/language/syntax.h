// The call syntax qhost reads, one expression to a line, as the host's BASIC
// writes a call:
//
//   Q_Mid(Q_Replace("表示", "示", "現"), 1, 1)
//
//   expression := operand { "+" operand }           "+" joins strings (Nil
//                                                    joins as the empty one)
//   operand    := call | text | bytes | integer | Nil | variable
//   call       := Name "(" [ expression { "," expression } ] ")"
//   variable   := Name   one of the names the parse is given: qhost gives
//                        line and n in every mode (program.h), which have
//                        values only in the line mode
//   text       := '"' UTF-8 text, "" for one quote '"'
//   bytes      := &b"95 5C"   exact bytes as hexadecimal pairs, blanks between
//                             pairs allowed
//   integer    := [ "-" ] digits | [ "-" ] &h hexdigits
//   Nil        := the null String handle (any letter case)
//
// Decimal integers run from -2147483648 to 2147483647; &h takes &h0 to
// &hFFFFFFFF as the 32-bit pattern (&hFFFFFFFF is -1), and a minus before it
// negates that value.  Anything beyond is refused, never wrapped.  Names and
// Nil are matched in any letter case.  A ' outside a literal starts a comment
// that runs to the end of the line.  A variable's name is matched in any
// letter case too.
//
// Columns count characters (not bytes) from 1, so that they point at the
// right place in a line of Japanese text.
#ifndef TOOLS_QHOST_LANGUAGE_SYNTAX_H
#define TOOLS_QHOST_LANGUAGE_SYNTAX_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace qhost {

struct Expr {
  enum Kind { kCall, kText, kBytes, kInteger, kNil, kJoin, kVariable } kind = kNil;
  size_t column = 0;        // where the expression begins
  std::string name;         // kCall: the method name as written; kVariable: the name
  std::string text;         // kText: the UTF-8 text; kBytes: the exact bytes
  int32_t integer = 0;      // kInteger
  size_t variable = 0;      // kVariable: its index among the names the parse was given
  std::vector<Expr> parts;  // kCall: the arguments; kJoin: the joined operands
};

struct SyntaxError {
  size_t column = 0;
  std::string message;
};

}  // namespace qhost

#endif
