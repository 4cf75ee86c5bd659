// How qhost writes answers.  Each is written into the output's block piece
// by piece, converted as it goes, so that a long answer is never copied
// whole: qhost's memory stays near the answer's own size.
#ifndef TOOLS_QHOST_IO_SHOW_H
#define TOOLS_QHOST_IO_SHOW_H

#include <stddef.h>

#include "tools/qhost/io/block_writer.h"
#include "tools/qhost/language/program.h"

namespace qhost {

// The expression mode's form: an Integer in decimal; a String in double
// quotes, "" for a quote, its CP932 as UTF-8 with every byte of a character
// that has no printable form, a tab among them, as \xNN (cp932.h); the null
// String as Nil; a method without result as "(no result)".  With hex, a
// String is followed by its bytes: "表" [95 5C].
void ShowAnswer(const Answer &answer, bool hex, BlockWriter *out);

// The line mode's --utf8: a String's CP932 as UTF-8, tabs as they are and
// every byte of any other character that has no printable form as \xNN;
// with hex, followed by its bytes: 表 [95 5C].
void ShowText(const unsigned char *text, size_t length, bool hex, BlockWriter *out);

// The arrow between an echoed expression and its answer.
constexpr const char *kArrow = " → ";

}  // namespace qhost

#endif
