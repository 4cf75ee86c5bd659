// Conversion between the UTF-8 that qhost reads and writes and CP932, the
// Shift_JIS of Windows that the plug-ins take, through the C library's iconv.
#ifndef TOOLS_QHOST_IO_CP932_H
#define TOOLS_QHOST_IO_CP932_H

#include <stddef.h>

#include <string>

namespace qhost {

// Converts UTF-8 `text` to CP932.  False when a character has no CP932 form
// or the text is not UTF-8: `*badIndex` is then that character's 0-based
// index (in characters) and `*what` names it, e.g. "U+00E9 (é)".
bool ToCp932(const std::string &text, std::string *cp932, size_t *badIndex, std::string *what);

// How CP932 bytes are shown in UTF-8.  A character is read as the plug-ins
// read it: a lead byte and the byte after it, whatever that byte is, or one
// byte.  Every byte of a character that has no printable Unicode form is
// written \xNN (two capital hexadecimal digits): a lone lead byte at the
// end, both bytes of a lead byte and a second byte that make no character
// (F0 5C, a user-defined one, is \xF0\x5C, never \xF0 and a backslash),
// an unused byte, a control character.  A backslash is written as itself.
struct ShowStyle {
  bool quoted = false;  // a double quote is written twice, as in a literal
  bool tabs = false;    // a tab is written as itself, not as \x09
};

// Appends the UTF-8 of CP932 `bytes[0, n)` to *out and gives how many of the
// bytes it took: all of them when `last`; otherwise a lead byte at the end,
// whose second byte may come with the next piece, is left for it.  So a long
// text is shown piece by piece, with the same result as in one piece.
size_t AppendFromCp932(const unsigned char *bytes, size_t n, bool last, ShowStyle style,
                       std::string *out);

// The whole of `bytes` shown with `style` (the default: quotes and tabs as
// the escapes above describe).
std::string FromCp932(const std::string &bytes, ShowStyle style = {});

// "95 5C 61": every byte as two hexadecimal digits.
std::string HexBytes(const std::string &bytes);

}  // namespace qhost

#endif
