// The call syntax qhost reads, one expression to a line, as the host's BASIC
// writes a call, with BASIC's comparisons and logic:
//
//   Q_Mid(Q_Replace("表示", "示", "現"), 1, 1)
//   Q_InStr(1, line, "ソ") = 0 And n > 1
//
//   expression  := conjunction { ( Or | Xor ) conjunction }
//   conjunction := negation { And negation }
//   negation    := Not negation | comparison
//   comparison  := join { ( "=" | "<>" | "<" | ">" | "<=" | ">=" ) join }
//   join        := operand { "+" operand }      "+" joins strings (Nil
//                                                joins as the empty one)
//   operand     := call | text | bytes | integer | Nil | variable
//                | "(" expression ")"
//   call        := Name "(" [ expression { "," expression } ] ")"
//   variable    := Name   one of the names the parse is given: qhost gives
//                         line and n in every mode (program.h), which have
//                         values only in the line mode
//   text        := '"' UTF-8 text, "" for one quote '"'
//   bytes       := &b"95 5C"   exact bytes as hexadecimal pairs, blanks
//                              between pairs allowed
//   integer     := [ "-" ] digits | [ "-" ] &h hexdigits
//   Nil         := the null String handle
//
// So the operators bind as BASIC's do, tightest first: "+", the
// comparisons, Not, And, then Or and Xor; operators of one level go from the
// left (a = b = c is (a = b) = c).  Not stands before what it negates, never
// after another operator: a = (Not b).  And, Or, Xor and Not are keywords,
// never names.
//
// Decimal integers run from -2147483648 to 2147483647; &h takes &h0 to
// &hFFFFFFFF as the 32-bit pattern (&hFFFFFFFF is -1), and a minus before it
// negates that value.  Anything beyond is refused, never wrapped.  Names,
// keywords and Nil are matched in any letter case.  A ' outside a literal
// starts a comment that runs to the end of the line.
//
// Columns count characters (not bytes) from 1, so that they point at the
// right place in a line of Japanese text.  Calls, parentheses and Nots nest
// at most kMaxDepth deep (parser.h); a chain of operators of one level is
// one node however long it is, so that the tree of a long line is as
// shallow as its nesting.
#ifndef TOOLS_QHOST_LANGUAGE_SYNTAX_H
#define TOOLS_QHOST_LANGUAGE_SYNTAX_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace qhost {

// The binary operators but "+", by level: the comparisons, And, Or and Xor.
enum class Operator : unsigned char {
  kEqual,
  kNotEqual,
  kLess,
  kGreater,
  kLessEqual,
  kGreaterEqual,
  kAnd,
  kOr,
  kXor
};

// How the operator is written: "=", "<>", ..., "And", "Or", "Xor".
inline const char *OperatorText(Operator op) {
  static const char *const kTexts[] = {"=", "<>", "<", ">", "<=", ">=", "And", "Or", "Xor"};
  return kTexts[static_cast<int>(op)];
}

struct Expr {
  enum Kind : unsigned char {
    kCall,
    kText,
    kBytes,
    kInteger,
    kNil,
    kJoin,
    kVariable,
    kCompare,  // a chain of comparisons
    kLogic,    // a chain of And, or a chain of Or and Xor
    kNot
  } kind = kNil;
  // In a chain of kCompare or kLogic, the operator between this operand and
  // what comes before it (unused in the first).  The operators live in the
  // operands, so that a chain of a million costs no more than its operands.
  Operator before = Operator::kEqual;
  int32_t integer = 0;      // kInteger
  size_t variable = 0;      // kVariable: its index among the names the parse was given
  size_t column = 0;        // where the expression begins; kNot: its Not
  std::string text;         // kCall: the method's name as written; kVariable: the name;
                            // kText: the UTF-8 text; kBytes: the exact bytes
  std::vector<Expr> parts;  // kCall: the arguments; kJoin, kCompare, kLogic: the operands;
                            // kNot: the one negated
};

struct SyntaxError {
  size_t column = 0;
  std::string message;
};

}  // namespace qhost

#endif
