/*
 * Turns a line of BASIC-like call syntax into tokens, one for each call of Next. Next skips
 * blanks, resets the token and picks a reader by the first characters: names and keywords are read
 * in place, the rest goes to Number, Bytes, Quoted or Symbol. These share the read position at_,
 * which moves past a token only once that token is accepted. A failure passes through Fail, which
 * turns a byte offset into a column, leaves at_ where it was and gives false up to the caller.
 */
#include "tools/qhost/language/lexer.h"

#include "host/ascii_case.h"
#include "tools/qhost/io/message_text.h"
#include "tools/qhost/io/utf8.h"

namespace qhost {

namespace {

constexpr uint64_t kCap = uint64_t{1} << 33;  // above every 32-bit magnitude

// ASCII alone, whatever the locale: readline sets LC_CTYPE from the
// environment at a terminal, where <ctype.h> would take, say, Latin-1
// letters for a name's.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// -1 marks a character that is no digit: it ends the loop in Number and makes a pair invalid in
// Bytes.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int DecimalValue(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// The keywords among the names.
const struct {
  const char *name;
  Token::Kind kind;
  Operator op;
} kKeywords[] = {{"and", Token::kOperator, Operator::kAnd},
                 {"or", Token::kOperator, Operator::kOr},
                 {"xor", Token::kOperator, Operator::kXor},
                 {"not", Token::kNot, Operator::kEqual}};

// The symbols, longest first where one begins another.
const struct {
  const char *text;
  Token::Kind kind;
  // Only kOperator tokens have their op read by the parser; kEqual merely fills the field in the
  // other rows.
  Operator op;
} kSymbols[] = {{"<>", Token::kOperator, Operator::kNotEqual},
                {"<=", Token::kOperator, Operator::kLessEqual},
                {">=", Token::kOperator, Operator::kGreaterEqual},
                {"=", Token::kOperator, Operator::kEqual},
                {"<", Token::kOperator, Operator::kLess},
                {">", Token::kOperator, Operator::kGreater},
                {"(", Token::kOpen, Operator::kEqual},
                {")", Token::kClose, Operator::kEqual},
                {",", Token::kComma, Operator::kEqual},
                {"+", Token::kPlus, Operator::kEqual},
                {"-", Token::kMinus, Operator::kEqual}};

// Operators of other languages, refused with BASIC's spelling of them.
const struct {
  // `basic` is pasted into the message as it stands, so symbols bring their own quotes and words
  // have none. "!=" and "||" must precede "!" and "|", which would otherwise match first and name
  // the wrong operator.
  const char *text, *basic;
} kForeign[] = {{"==", "\"=\""},  {"!=", "\"<>\""}, {"=<", "\"<=\""},
                {"=>", "\">=\""}, {"><", "\"<>\""}, {"&&", "And"},
                {"||", "Or"},     {"!", "Not"},     {"|", "Or"}};

// Whether `text` (of one or two characters) stands at `at` of `line`.
bool StartsWith(const std::string &line, size_t at, const char *text) {
  // `at` must lie inside the line. A one-character text has its terminating zero at text[1], which
  // skips the second test.
  return line[at] == text[0] && (!text[1] || (at + 1 < line.size() && line[at + 1] == text[1]));
}

}  // namespace

size_t Lexer::ColumnOf(size_t offset) {
  if (offset < mark_) {  // only an error looks back, once
    mark_ = 0;
    markColumn_ = 1;
  }
  // Only the bytes since the last mark are counted, so reading the tokens in order passes over
  // each byte once.
  markColumn_ += CountUtf8Chars(line_.data() + mark_, offset - mark_);
  mark_ = offset;
  return markColumn_;
}

bool Lexer::Fail(size_t at, const std::string &message, SyntaxError *error) {
  error->column = ColumnOf(at);
  error->message = message;
  return false;
}

// The text between the quote at `open` and its closing quote, "" read as one
// quote; `*after` is the offset past the closing quote.
bool Lexer::Quoted(size_t open, std::string *text, size_t *after, SyntaxError *error) {
  text->clear();
  size_t i = open + 1;
  for (;;) {
    if (i >= line_.size()) return Fail(open, "the string has no closing quote", error);
    if (line_[i] == '"') {
      // A quote right after a quote stands for one quote: "a""b" gives a"b, while "" alone closes
      // at once and gives an empty text.
      if (i + 1 < line_.size() && line_[i + 1] == '"') {
        text->push_back('"');
        i += 2;
        continue;
      }
      *after = i + 1;
      return true;
    }
    text->push_back(line_[i++]);
  }
}

bool Lexer::Number(Token *token, SyntaxError *error) {
  bool hex = line_[at_] == '&';
  size_t i = hex ? at_ + 2 : at_;
  size_t digits = 0;
  uint64_t value = 0;
  for (; i < line_.size(); i++, digits++) {
    int d = hex ? HexValue(line_[i]) : DecimalValue(line_[i]);
    if (d < 0) break;
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    // Capping at every digit keeps the next multiplication far below 64 bits, and a capped value
    // stays capped, so a literal of any length still ends up too large for the parser's range
    // check.
    if (value > kCap) value = kCap;
  }
  // Only &h can get here without digits, as Next sends a decimal here only when it starts with a
  // digit.
  if (digits == 0) return Fail(at_, "&h must be followed by hexadecimal digits", error);
  // Without this, 12ab would be read as the number 12 and the name ab; it fails at the a, column 3
  // if the line starts with it.
  if (i < line_.size() && IsNameChar(line_[i]))
    return Fail(i, std::string("unexpected \"") + line_[i] + "\" in a number", error);
  token->kind = hex ? Token::kHex : Token::kDecimal;
  token->magnitude = value;
  token->end = at_ = i;
  return true;
}

bool Lexer::Bytes(Token *token, SyntaxError *error) {
  std::string inside;
  size_t after = 0;
  if (!Quoted(at_ + 2, &inside, &after, error)) return false;
  token->text.clear();
  // Offsets in `inside` match the line only up to a doubled quote, but a quote is no hexadecimal
  // digit, so the loop fails there or just before and the column holds.
  size_t first = at_ + 3;  // offset of the first character inside the quotes
  for (size_t i = 0; i < inside.size();) {
    if (inside[i] == ' ') {
      i++;
      continue;
    }
    int high = HexValue(inside[i]);
    // Blanks may separate pairs but not split one: "95 5C" gives the bytes 0x95 and 0x5C, while "9
    // 5" or a lone last digit fails.
    int low = i + 1 < inside.size() ? HexValue(inside[i + 1]) : -1;
    if (high < 0 || low < 0)
      return Fail(first + i, "a bytes literal holds pairs of hexadecimal digits, like &b\"95 5C\"",
                  error);
    token->text.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  token->kind = Token::kBytes;
  token->end = at_ = after;
  return true;
}

bool Lexer::Symbol(Token *token, SyntaxError *error) {
  // These go before the real symbols, or "=<" would be taken as "=" followed by "<".
  for (const auto &f : kForeign) {
    if (StartsWith(line_, at_, f.text))
      return Fail(at_, std::string("\"") + f.text + "\" is written " + f.basic + " in BASIC",
                  error);
  }
  for (const auto &s : kSymbols) {
    if (StartsWith(line_, at_, s.text)) {
      token->kind = s.kind;
      token->op = s.op;
      token->end = at_ += s.text[1] ? 2 : 1;
      return true;
    }
  }
  const char c = line_[at_];
  if (c == '&')
    return Fail(at_, "& begins &h (a hexadecimal integer) or &b\"..\" (exact bytes)", error);
  // Where char is signed, bytes from 0x80 up are negative, so the comparison needs the cast.
  if (static_cast<unsigned char>(c) >= 0x80)
    return Fail(at_, "text outside quotes; string literals are written in double quotes", error);
  return Fail(at_, "unexpected \"" + MessageText(&c, 1) + "\"", error);
}

bool Lexer::Next(Token *token, SyntaxError *error) {
  while (at_ < line_.size() && IsBlank(line_[at_])) at_++;
  token->kind = Token::kEnd;
  token->text.clear();  // its room kept for the next
  token->magnitude = 0;
  token->begin = token->end = at_;
  token->column = ColumnOf(at_);
  // at_ stays put here, so a further call gives kEnd again. A ' inside a string is not seen here,
  // since Quoted reads past it.
  if (at_ >= line_.size() || line_[at_] == '\'') return true;
  char c = line_[at_];
  char next = at_ + 1 < line_.size() ? line_[at_ + 1] : '\0';
  char third = at_ + 2 < line_.size() ? line_[at_ + 2] : '\0';
  if (IsNameStart(c)) {
    size_t i = at_;
    while (i < line_.size() && IsNameChar(line_[i])) i++;
    token->kind = Token::kName;
    token->text = line_.substr(at_, i - at_);
    token->end = at_ = i;
    for (const auto &k : kKeywords) {
      // The name has been read to its end before this comparison, so "order" stays a name and does
      // not begin with Or.
      if (host::SameName(token->text, k.name)) {
        token->kind = k.kind;
        token->op = k.op;
      }
    }
    return true;
  }
  if (IsDigit(c) || (c == '&' && (next == 'h' || next == 'H'))) return Number(token, error);
  // &b without a quote right after it falls through to Symbol, which explains what & may begin.
  if (c == '&' && (next == 'b' || next == 'B') && third == '"') return Bytes(token, error);
  if (c == '"') {
    size_t after = 0;
    if (!Quoted(at_, &token->text, &after, error)) return false;
    token->kind = Token::kText;
    token->end = at_ = after;
    return true;
  }
  return Symbol(token, error);
}

}  // namespace qhost
