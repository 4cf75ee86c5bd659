// The tokens of the call syntax (syntax.h), read one at a time from a line,
// each with its column.  The columns are counted as the tokens are read, so
// that a line is read in time linear in its length however many tokens it
// has.
#ifndef TOOLS_QHOST_LANGUAGE_LEXER_H
#define TOOLS_QHOST_LANGUAGE_LEXER_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "tools/qhost/language/syntax.h"

namespace qhost {

struct Token {
  enum Kind {
    kEnd,
    kName,
    kText,
    kBytes,
    kDecimal,
    kHex,
    kOpen,
    kClose,
    kComma,
    kPlus,
    kMinus,
    kOperator,  // a comparison, And, Or or Xor: `op`
    kNot
  } kind = kEnd;
  size_t begin = 0, end = 0;       // byte offsets in the line
  size_t column = 0;               // of `begin`
  std::string text;                // kName: as written; kText: unquoted; kBytes: the bytes
  uint64_t magnitude = 0;          // kDecimal, kHex: the digits' value, capped above 2^32
  Operator op = Operator::kEqual;  // kOperator
};

class Lexer {
 public:
  explicit Lexer(const std::string &line) : line_(line) {}

  // The next token; kEnd at the end of the line or at a comment.  False with
  // the error for a character or literal that is not part of the syntax;
  // a byte of the line that it names is shown as message_text.h shows it.
  bool Next(Token *token, SyntaxError *error);

 private:
  size_t ColumnOf(size_t offset);
  bool Fail(size_t at, const std::string &message, SyntaxError *error);
  bool Quoted(size_t open, std::string *text, size_t *after, SyntaxError *error);
  bool Number(Token *token, SyntaxError *error);
  bool Bytes(Token *token, SyntaxError *error);
  bool Symbol(Token *token, SyntaxError *error);

  const std::string &line_;
  size_t at_ = 0;
  // The column of the byte at offset mark_, which only moves forward while
  // tokens are read.
  size_t mark_ = 0, markColumn_ = 1;
};

}  // namespace qhost

#endif
