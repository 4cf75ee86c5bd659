#include "tools/qhost/io/cp932.h"

#include <errno.h>
#include <iconv.h>
#include <stdint.h>
#include <stdio.h>

#include <atomic>
#include <mutex>

#include "sjis/chars/model.h"
#include "tools/qhost/io/utf8.h"

namespace qhost {

namespace {

// One conversion descriptor per direction, opened at first use and kept for
// the life of the process; the line mode's workers convert at once, and a
// descriptor serves one conversion at a time.
iconv_t ToCp932Converter() {
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  return cd;
}
iconv_t FromCp932Converter() {
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd;
}
bool Usable(iconv_t cd) { return cd != reinterpret_cast<iconv_t>(-1); }

// Converts all of [in, in + n) or nothing; `*stop` is the offset at which
// the conversion stopped.
bool Convert(iconv_t cd, const char *in, size_t n, std::string *out, size_t *stop) {
  static std::mutex converting;
  std::lock_guard<std::mutex> lock(converting);
  out->assign(n * 4 + 4, '\0');  // ample for either direction
  char *source = const_cast<char *>(in);
  size_t left = n, room = out->size();
  char *target = &(*out)[0];
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  size_t done = iconv(cd, &source, &left, &target, &room);
  if (done != static_cast<size_t>(-1)) done = iconv(cd, nullptr, nullptr, &target, &room);
  out->resize(out->size() - room);
  *stop = static_cast<size_t>(source - in);
  return done != static_cast<size_t>(-1) && left == 0;
}

void AppendEscape(unsigned char b, std::string *out) {
  char escape[5];
  snprintf(escape, sizeof escape, "\\x%02X", b);
  out->append(escape);
}

// The UTF-8 of the one character in `unit`, when it is a printable one.
bool OneCharacter(const char *unit, size_t n, std::string *utf8) {
  size_t stop = 0, width = 0;
  if (!Convert(FromCp932Converter(), unit, n, utf8, &stop)) return false;
  auto *text = reinterpret_cast<const unsigned char *>(utf8->data());
  int32_t cp = DecodeUtf8(text, utf8->size(), &width);
  return cp >= 0 && width == utf8->size() && PrintsAsItself(cp);
}

// One CP932 character as UTF-8: at most 3 bytes, since CP932 maps into the
// Basic Multilingual Plane; a length of 0 when the bytes make no printable
// character.
struct Glyph {
  unsigned char length;
  char utf8[3];
};

// Fills `row` with the glyphs of lead byte `lead`'s characters (0: the
// one-byte characters), each empty when it makes no printable character.
void MakeRow(unsigned char lead, Glyph *row) {
  if (!Usable(FromCp932Converter())) return;  // every glyph empty: all escaped
  std::string utf8;
  for (int second = 0; second < 256; second++) {
    const char unit[2] = {static_cast<char>(lead), static_cast<char>(second)};
    const bool pair = lead != 0;
    if (!OneCharacter(pair ? unit : unit + 1, pair ? 2 : 1, &utf8) || utf8.size() > 3) continue;
    row[second].length = static_cast<unsigned char>(utf8.size());
    utf8.copy(row[second].utf8, utf8.size());
  }
}

// The glyphs of the one-byte characters (row 0, by the byte) or of the
// two-byte characters of one lead byte (by the second byte), each row made
// with iconv when it is first asked for: a few lead bytes cover most text,
// and a row costs some 190 conversions.  A row is made once, by one thread,
// and read by any once it is marked made.
const Glyph *Row(unsigned char lead) {
  static Glyph rows[256][256];
  static std::atomic<bool> made[256];
  static std::mutex making;
  Glyph *row = rows[lead];
  if (made[lead].load(std::memory_order_acquire)) return row;
  std::lock_guard<std::mutex> lock(making);
  if (made[lead].load(std::memory_order_relaxed)) return row;
  MakeRow(lead, row);
  made[lead].store(true, std::memory_order_release);
  return row;
}

void Append(const Glyph &glyph, std::string *out) { out->append(glyph.utf8, glyph.length); }

}  // namespace

bool ToCp932(const std::string &text, std::string *cp932, size_t *badIndex, std::string *what) {
  *badIndex = 0;
  if (!Usable(ToCp932Converter())) {
    *what = "nothing: the C library's iconv has no CP932 conversion";
    return false;
  }
  size_t stop = 0;
  if (Convert(ToCp932Converter(), text.data(), text.size(), cp932, &stop)) return true;
  *badIndex = CountUtf8Chars(text.data(), stop);
  size_t width = 0;
  auto *at = reinterpret_cast<const unsigned char *>(text.data()) + stop;
  int32_t cp = DecodeUtf8(at, text.size() - stop, &width);
  char name[64];
  if (cp < 0) {
    snprintf(name, sizeof name, "the byte 0x%02X, which is not UTF-8", *at);
    *what = name;
  } else {
    snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    *what = std::string(name) + (PrintsAsItself(cp) ? " (" + text.substr(stop, width) + ")" : "");
  }
  return false;
}

size_t AppendFromCp932(const unsigned char *bytes, size_t n, bool last, ShowStyle style,
                       std::string *out) {
  size_t i = 0;
  while (i < n) {
    unsigned char b = bytes[i];
    if ((b >= 0x20 && b < 0x7F) || (b == '\t' && style.tabs)) {
      if (b == '"' && style.quoted) out->push_back('"');
      out->push_back(static_cast<char>(b));
      i++;
      continue;
    }
    if (IsLeadByte(b)) {
      if (i + 1 == n && !last) break;  // its second byte may begin the next piece
      if (i + 1 == n) {
        AppendEscape(b, out);  // a lone lead byte
        i++;
        continue;
      }
      // The two bytes are one character, as the plug-ins read them, so a
      // second byte such as 0x5C is never shown as text of its own.
      const Glyph &glyph = Row(b)[bytes[i + 1]];
      if (glyph.length) {
        Append(glyph, out);
      } else {
        AppendEscape(b, out);
        AppendEscape(bytes[i + 1], out);
      }
      i += 2;
      continue;
    }
    if (const Glyph &glyph = Row(0)[b]; glyph.length)
      Append(glyph, out);
    else
      AppendEscape(b, out);
    i++;
  }
  return i;
}

std::string FromCp932(const std::string &bytes, ShowStyle style) {
  std::string out;
  AppendFromCp932(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), true, style,
                  &out);
  return out;
}

std::string HexBytes(const std::string &bytes) {
  std::string out;
  char pair[4];
  for (size_t i = 0; i < bytes.size(); i++) {
    snprintf(pair, sizeof pair, i ? " %02X" : "%02X", static_cast<unsigned char>(bytes[i]));
    out += pair;
  }
  return out;
}

}  // namespace qhost
