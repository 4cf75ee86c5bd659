// Conversion between the UTF-8 that qhost reads and writes and CP932, the
// Shift_JIS of Windows that the plug-ins take, through the C library's iconv.
#ifndef TOOLS_QHOST_CP932_H
#define TOOLS_QHOST_CP932_H

#include <stddef.h>

#include <string>

namespace qhost {

// Converts UTF-8 `text` to CP932.  False when a character has no CP932 form
// or the text is not UTF-8: `*badIndex` is then that character's 0-based
// index (in characters) and `*what` names it, e.g. "U+00E9 (é)".
bool ToCp932(const std::string &text, std::string *cp932, size_t *badIndex, std::string *what);

// CP932 bytes as UTF-8 for display.  Every byte that is not part of a
// printable character is written \xNN: a lone lead byte, a lead byte with an
// invalid second byte (the second byte is then read on its own), an unused
// byte, a control character, a user-defined character.
std::string FromCp932(const std::string &bytes);

// "95 5C 61": every byte as two hexadecimal digits.
std::string HexBytes(const std::string &bytes);

}  // namespace qhost

#endif
