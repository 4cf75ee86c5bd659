// What a person typed, quoted in a message, made safe to print: a message
// goes to a terminal, where a raw ESC or BEL would act and a NUL would cut
// the message short.  Expressions and --sep are typed in UTF-8, so text is
// UTF-8 here: a byte is shown as itself when it is part of a well-formed
// character that prints as itself (utf8.h: printable ASCII among them), and
// every other byte as \xNN, two capital hexadecimal digits, as --utf8 shows
// the bytes of a line that are no printable character.
#ifndef TOOLS_QHOST_IO_MESSAGE_TEXT_H
#define TOOLS_QHOST_IO_MESSAGE_TEXT_H

#include <stddef.h>

#include <string>

#include "tools/qhost/io/utf8.h"

namespace qhost {

inline std::string MessageText(const char *typed, size_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  const auto *s = reinterpret_cast<const unsigned char *>(typed);
  std::string shown;
  for (size_t i = 0; i < n;) {
    size_t width = 0;
    const int32_t cp = DecodeUtf8(s + i, n - i, &width);
    if (cp >= 0 && PrintsAsItself(cp)) {
      shown.append(typed + i, width);
      i += width;
      continue;
    }
    const char escape[] = {'\\', 'x', kDigits[s[i] >> 4], kDigits[s[i] & 15]};
    shown.append(escape, sizeof escape);
    i++;
  }
  return shown;
}

inline std::string MessageText(const std::string &typed) {
  return MessageText(typed.data(), typed.size());
}

}  // namespace qhost

#endif
