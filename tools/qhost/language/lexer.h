// The tokens of the call syntax (syntax.h), read one at a time from a line.
#ifndef TOOLS_QHOST_LANGUAGE_LEXER_H
#define TOOLS_QHOST_LANGUAGE_LEXER_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "tools/qhost/language/syntax.h"

namespace qhost {

// The column of the byte at `offset` of `line`.
size_t ColumnAt(const std::string &line, size_t offset);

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
    kMinus
  } kind = kEnd;
  size_t begin = 0, end = 0;  // byte offsets in the line
  std::string text;           // kName: as written; kText: unquoted; kBytes: the bytes
  uint64_t magnitude = 0;     // kDecimal, kHex: the digits' value, capped above 2^32
};

class Lexer {
 public:
  explicit Lexer(const std::string &line) : line_(line) {}

  // The next token; kEnd at the end of the line or at a comment.  False with
  // the error for a character or literal that is not part of the syntax.
  bool Next(Token *token, SyntaxError *error);

 private:
  bool Fail(size_t at, const std::string &message, SyntaxError *error) const;
  bool Quoted(size_t open, std::string *text, size_t *after, SyntaxError *error) const;
  bool Number(Token *token, SyntaxError *error);
  bool Bytes(Token *token, SyntaxError *error);

  const std::string &line_;
  size_t at_ = 0;
};

}  // namespace qhost

#endif
