#include "tools/qhost/io/show.h"

#include <string>

#include "tools/qhost/io/cp932.h"

namespace qhost {

namespace {

// The bytes converted at a time: the UTF-8 of a piece takes at most four
// times its size (a one-byte escape, \xNN).
constexpr size_t kPieceBytes = size_t{64} << 10;

void Utf8(const unsigned char *text, size_t length, ShowStyle style, BlockWriter *out) {
  // Kept from call to call, one for each thread: the line mode shows a
  // line's Strings on every line, on each of its workers.
  thread_local std::string shown;
  shown.reserve(4 * kPieceBytes);
  for (size_t at = 0; at < length;) {
    size_t piece = length - at < kPieceBytes ? length - at : kPieceBytes;
    shown.clear();
    at += AppendFromCp932(text + at, piece, at + piece == length, style, &shown);
    out->Append(shown.data(), shown.size());
  }
}

// " [95 5C]"
void Hex(const unsigned char *text, size_t length, BlockWriter *out) {
  static const char kDigits[] = "0123456789ABCDEF";
  out->Append(" [", 2);
  for (size_t i = 0; i < length; i++) {
    if (i > 0) out->Append(' ');
    out->Append(kDigits[text[i] >> 4]);
    out->Append(kDigits[text[i] & 15]);
  }
  out->Append(']');
}

}  // namespace

void ShowAnswer(const Answer &answer, bool hex, BlockWriter *out) {
  switch (answer.type) {
    case host::Type::kNone: out->Append("(no result)", 11); return;
    case host::Type::kInteger: out->AppendDecimal(answer.integer); return;
    case host::Type::kString: break;
  }
  if (!answer.text) {
    out->Append("Nil", 3);
    return;
  }
  ShowStyle quoted;
  quoted.quoted = true;
  out->Append('"');
  Utf8(answer.text, answer.length, quoted, out);
  out->Append('"');
  if (hex) Hex(answer.text, answer.length, out);
}

void ShowText(const unsigned char *text, size_t length, bool hex, BlockWriter *out) {
  ShowStyle tabs;
  tabs.tabs = true;
  Utf8(text, length, tabs, out);
  if (hex) Hex(text, length, out);
}

}  // namespace qhost
