#include "fuzz/model.h"

#include <algorithm>

namespace model {

namespace {

using std::string;
constexpr size_t kNone = string::npos;

unsigned char At(const string &s, size_t i) { return static_cast<unsigned char>(s[i]); }

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

unsigned char Fold(unsigned char b) { return b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b; }

// Width of the character that begins at offset i.
size_t Width(const string &s, size_t i) { return IsLead(At(s, i)) ? 2 : 1; }

// The offsets at which characters begin, walking from `from`.
std::vector<size_t> CharStarts(const string &s, size_t from = 0) {
  std::vector<size_t> starts;
  for (size_t i = from; i < s.size(); i += Width(s, i)) starts.push_back(i);
  return starts;
}

int32_t Clamp(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
}

int32_t LengthDifference(const string &a, const string &b) {
  return Clamp(static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size()));
}

int32_t Signed(unsigned char b) { return static_cast<signed char>(b); }

// The number a character compares by: a one-byte character by its folded
// byte, a two-byte one by lead * 256 + second byte (0 when the text ends
// after the lead byte), the lead byte read as signed, the second unsigned.
int32_t CharValue(const string &s, size_t i) {
  unsigned char c = At(s, i);
  if (!IsLead(c)) return Signed(Fold(c));
  int32_t second = i + 1 < s.size() ? At(s, i + 1) : 0;
  return Signed(c) * 256 + second;
}

int32_t CompareBytes(const string &a, const string &b) {
  for (size_t i = 0; i < a.size() && i < b.size(); i++)
    if (a[i] != b[i]) return Signed(At(a, i)) - Signed(At(b, i));
  return LengthDifference(a, b);
}

// Characters with ASCII case ignored.  *tieBreak: at the first character
// whose values agree but whose first bytes do not, b's byte minus a's.
int32_t CompareChars(const string &a, const string &b, int32_t *tieBreak) {
  *tieBreak = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); i += Width(a, i)) {
    int32_t va = CharValue(a, i), vb = CharValue(b, i);
    if (va != vb) return va - vb;
    if (*tieBreak == 0) *tieBreak = static_cast<int32_t>(At(b, i)) - At(a, i);
  }
  return LengthDifference(a, b);
}

int32_t CompareFolded(const string &a, const string &b) {
  int32_t tieBreak;
  return CompareChars(a, b, &tieBreak);
}

int32_t CompareWithTieBreak(const string &a, const string &b) {
  int32_t tieBreak;
  int32_t d = CompareChars(a, b, &tieBreak);
  return d != 0 ? d : tieBreak;
}

// Whether `find` occurs at offset c: its bytes lie inside s and equal it.
bool ExactAt(const string &s, size_t c, const string &find) {
  return c + find.size() <= s.size() && s.compare(c, find.size(), find) == 0;
}

enum class Direction { kForward, kBackward };
enum class Case { kExact, kFolded };

// Whether `find` occurs at offset c with ASCII case ignored: the bytes from
// c, as long as find, compare equal to it as characters.  A forward search
// never finds a one-byte find that is a lead byte.
bool FoldedAt(const string &s, size_t c, const string &find, Direction direction) {
  if (direction == Direction::kForward && find.size() == 1 && IsLead(At(find, 0))) return false;
  return c + find.size() <= s.size() && CompareFolded(s.substr(c, find.size()), find) == 0;
}

// The first folded occurrence at a character that begins at or after
// `from`, the characters counted from `from`; kNone when there is none.
size_t NextFolded(const string &s, size_t from, const string &find) {
  for (size_t c = from; c < s.size(); c += Width(s, c))
    if (FoldedAt(s, c, find, Direction::kForward)) return c;
  return kNone;
}

// Forward search by characters from character `start` (1-based).
int32_t SearchChars(int32_t start, const string &source, const string &find, Case letters) {
  if (start <= 0 || find.empty()) return 0;
  std::vector<size_t> chars = CharStarts(source);
  for (int64_t j = start - 1; j < static_cast<int64_t>(chars.size()); j++) {
    size_t c = chars[j];
    if (letters == Case::kFolded ? FoldedAt(source, c, find, Direction::kForward)
                                 : ExactAt(source, c, find))
      return static_cast<int32_t>(j + 1);
  }
  return 0;
}

// Backward search by characters from character `start` counted from the
// end; a start at or beyond the first character means the first character.
int32_t SearchCharsBack(int32_t start, const string &source, const string &find, Case letters) {
  if (start <= 0 || find.empty()) return 0;
  std::vector<size_t> chars = CharStarts(source);
  const int64_t k = static_cast<int64_t>(chars.size());
  for (int64_t j = std::max<int64_t>(k - start, 0); j >= 0 && j < k; j--) {
    size_t c = chars[j];
    if (letters == Case::kFolded ? FoldedAt(source, c, find, Direction::kBackward)
                                 : ExactAt(source, c, find))
      return static_cast<int32_t>(k - j);
  }
  return 0;
}

// The fields of `source` divided by `separator` (not empty): where each
// begins and ends.  Occurrences are found one after another, each from the
// byte after the previous one.
struct Fields {
  std::vector<size_t> begin, end;
  int64_t Count() const { return static_cast<int64_t>(begin.size()); }
};

Fields Divide(const string &source, const string &separator) {
  Fields f;
  size_t at = 0;
  for (;;) {
    f.begin.push_back(at);
    size_t found = NextFolded(source, at, separator);
    if (found == kNone) break;
    f.end.push_back(found);
    at = found + separator.size();
  }
  f.end.push_back(source.size());
  return f;
}

// The 0-based index of the field that holds 1-based byte position `point`
// (the last field that begins at or before it; the first for every point of
// 0 or less), or -1 when the point lies beyond the text.
int64_t FieldAt(const string &source, const string &separator, int32_t point) {
  if (point > static_cast<int64_t>(source.size())) return -1;
  Fields f = Divide(source, separator);
  int64_t index = 0;
  for (int64_t i = 1; i < f.Count(); i++)
    if (static_cast<int64_t>(f.begin[i]) < point) index = i;
  return index;
}

// The 0-based index of field `field`: every number of 1 or less is field 1.
int64_t FieldIndex(int32_t field) { return field <= 1 ? 0 : static_cast<int64_t>(field) - 1; }

string Repeat(const string &s, int64_t times) {
  string out;
  for (int64_t i = 0; i < times; i++) out += s;
  return out;
}

}  // namespace

int32_t InStrB(int32_t start, const string &source, const string &find) {
  if (start <= 0 || find.empty()) return 0;
  const int64_t n = static_cast<int64_t>(source.size()), m = static_cast<int64_t>(find.size());
  for (int64_t o = start - 1; o + m <= n; o++)
    if (ExactAt(source, o, find)) return static_cast<int32_t>(o + 1);
  return 0;
}

int32_t InStrComp(int32_t start, const string &source, const string &find) {
  return SearchChars(start, source, find, Case::kExact);
}

int32_t InStr(int32_t start, const string &source, const string &find) {
  return SearchChars(start, source, find, Case::kFolded);
}

int32_t InBackStrB(int32_t start, const string &source, const string &find) {
  if (start <= 0 || find.empty()) return 0;
  const int64_t n = static_cast<int64_t>(source.size()), m = static_cast<int64_t>(find.size());
  int64_t last = n - start;  // the offset of byte `start` from the end
  if (last < 0) {
    // Before the beginning: a one-byte find is still tried at the first byte.
    if (m != 1) return 0;
    last = 0;
  }
  for (int64_t o = std::min(last, n - m); o >= 0; o--)
    if (ExactAt(source, o, find)) return static_cast<int32_t>(n - o);
  return 0;
}

int32_t InBackStrComp(int32_t start, const string &source, const string &find) {
  return SearchCharsBack(start, source, find, Case::kExact);
}

int32_t InBackStr(int32_t start, const string &source, const string &find) {
  return SearchCharsBack(start, source, find, Case::kFolded);
}

string Mid(const string &source, int32_t start, int32_t length) {
  std::vector<size_t> chars = CharStarts(source);
  const int64_t k = static_cast<int64_t>(chars.size());
  if (start <= 0 || start - 1 >= k) return "";
  int64_t first = start - 1;
  int64_t end = length < 0 ? k : std::min<int64_t>(k, first + length);  // characters [first, end)
  size_t from = chars[first], to = end < k ? chars[end] : source.size();
  return source.substr(from, to - from);
}

string Replace(const string &source, const string &old, const string &with) {
  if (source.empty() || old.empty()) return source;
  size_t found = NextFolded(source, 0, old);
  if (found == kNone) return source;
  if (static_cast<int64_t>(source.size() - old.size()) + static_cast<int64_t>(with.size()) >
      INT32_MAX)
    return source;
  return source.substr(0, found) + with + source.substr(found + old.size());
}

string ReplaceAll(const string &source, const string &old, const string &with) {
  if (source.empty() || old.empty()) return source;
  string out;
  size_t at = 0;
  for (size_t found; (found = NextFolded(source, at, old)) != kNone; at = found + old.size())
    out += source.substr(at, found - at) + with;
  out += source.substr(at);
  return out.size() > INT32_MAX ? source : out;
}

int32_t StrComp(const string &a, const string &b, int32_t mode) {
  switch (mode) {
    case 0: return CompareBytes(a, b);
    case 1: return CompareWithTieBreak(a, b);
    case 2: return CompareFolded(a, b);
    default: return 0;
  }
}

int32_t ToByteLength(const string &source, int32_t length) {
  int64_t bytes = 0;
  for (int64_t passed = 0; passed < length && bytes < static_cast<int64_t>(source.size()); passed++)
    bytes += static_cast<int64_t>(Width(source, bytes));
  return Clamp(bytes);
}

int64_t CountChars(const string &text) { return static_cast<int64_t>(CharStarts(text).size()); }

int32_t ToWordLength(const string &source, int32_t length) {
  if (length <= 0 || static_cast<int64_t>(source.size()) < length) return 0;
  int32_t count = 0;
  for (size_t c : CharStarts(source))
    if (static_cast<int64_t>(c) < length) count++;
  return count;
}

host::Value NthField(const string &source, const string &separator, int32_t field) {
  if (separator.empty() || field == 0) return host::Value::Null();
  Fields f = Divide(source, separator);
  int64_t i = FieldIndex(field);
  if (i >= f.Count()) return host::Value::Null();
  return host::Value::Str(source.substr(f.begin[i], f.end[i] - f.begin[i]));
}

int32_t CountFields(const string &source, const string &separator) {
  if (separator.empty()) return 0;
  return static_cast<int32_t>(Divide(source, separator).Count());
}

int32_t FieldTop(const string &source, const string &separator, int32_t point) {
  if (separator.empty()) return 0;
  int64_t i = FieldAt(source, separator, point);
  return i < 0 ? 0 : static_cast<int32_t>(Divide(source, separator).begin[i] + 1);
}

int32_t NthFieldTop(const string &source, const string &separator, int32_t field) {
  if (separator.empty()) return 0;
  Fields f = Divide(source, separator);
  int64_t i = std::min(FieldIndex(field), f.Count() - 1);
  return static_cast<int32_t>(f.begin[i] + 1);
}

int32_t FieldNumber(const string &source, const string &separator, int32_t point) {
  if (separator.empty()) return 0;
  return static_cast<int32_t>(FieldAt(source, separator, point) + 1);
}

int64_t EditedFieldSize(const string &source, const string &separator, int32_t field,
                        const string &value, Edit edit) {
  const int64_t n = static_cast<int64_t>(source.size()), m = static_cast<int64_t>(separator.size()),
                v = static_cast<int64_t>(value.size());
  if (separator.empty()) return n;
  Fields f = Divide(source, separator);
  int64_t i = FieldIndex(field);
  if (i >= f.Count()) return n + (i + 1 - f.Count()) * m + v;
  return edit == Edit::kInsert ? n + v + m : n - static_cast<int64_t>(f.end[i] - f.begin[i]) + v;
}

string InsertField(const string &source, const string &separator, int32_t field,
                   const string &value) {
  if (separator.empty() ||
      EditedFieldSize(source, separator, field, value, Edit::kInsert) > INT32_MAX)
    return source;
  Fields f = Divide(source, separator);
  int64_t i = FieldIndex(field);
  if (i >= f.Count()) return source + Repeat(separator, i + 1 - f.Count()) + value;
  return source.substr(0, f.begin[i]) + value + separator + source.substr(f.begin[i]);
}

string RemoveField(const string &source, const string &separator, int32_t field) {
  if (separator.empty()) return source;
  Fields f = Divide(source, separator);
  int64_t i = FieldIndex(field);
  if (i >= f.Count()) return source;
  // A field and the separator after it; the last field and the one before.
  if (i + 1 < f.Count()) return source.substr(0, f.begin[i]) + source.substr(f.begin[i + 1]);
  return i == 0 ? "" : source.substr(0, f.end[i - 1]);
}

string ChangeField(const string &source, const string &separator, int32_t field,
                   const string &value) {
  if (separator.empty() ||
      EditedFieldSize(source, separator, field, value, Edit::kChange) > INT32_MAX)
    return source;
  Fields f = Divide(source, separator);
  int64_t i = FieldIndex(field);
  if (i >= f.Count()) return source + Repeat(separator, i + 1 - f.Count()) + value;
  return source.substr(0, f.begin[i]) + value + source.substr(f.end[i]);
}

namespace {

using Args = std::vector<host::Value>;
string T(const Args &a, size_t k) { return k < a.size() ? a[k].bytes : string(); }
int32_t N(const Args &a, size_t k) { return k < a.size() ? a[k].integer : 0; }
host::Value Int(int32_t v) { return host::Value::Int(v); }
host::Value Str(string s) { return host::Value::Str(std::move(s)); }

// Each method of the model by its registered name.
struct Definition {
  const char *name;
  host::Value (*answer)(const Args &a);
};
const Definition kDefinitions[] = {
    {"Q_InStrB", [](const Args &a) { return Int(InStrB(N(a, 0), T(a, 1), T(a, 2))); }},
    {"Q_InStrComp", [](const Args &a) { return Int(InStrComp(N(a, 0), T(a, 1), T(a, 2))); }},
    {"Q_InStr", [](const Args &a) { return Int(InStr(N(a, 0), T(a, 1), T(a, 2))); }},
    {"Q_InBackStrB", [](const Args &a) { return Int(InBackStrB(N(a, 0), T(a, 1), T(a, 2))); }},
    {"Q_InBackStrComp",
     [](const Args &a) { return Int(InBackStrComp(N(a, 0), T(a, 1), T(a, 2))); }},
    {"Q_InBackStr", [](const Args &a) { return Int(InBackStr(N(a, 0), T(a, 1), T(a, 2))); }},
    {"Q_Mid", [](const Args &a) { return Str(Mid(T(a, 0), N(a, 1), N(a, 2))); }},
    {"Q_Replace", [](const Args &a) { return Str(Replace(T(a, 0), T(a, 1), T(a, 2))); }},
    {"Q_ReplaceAll", [](const Args &a) { return Str(ReplaceAll(T(a, 0), T(a, 1), T(a, 2))); }},
    {"Q_StrComp", [](const Args &a) { return Int(StrComp(T(a, 0), T(a, 1), N(a, 2))); }},
    {"Q_ToByteLength", [](const Args &a) { return Int(ToByteLength(T(a, 0), N(a, 1))); }},
    {"Q_ToWordLength", [](const Args &a) { return Int(ToWordLength(T(a, 0), N(a, 1))); }},
    {"Q_NthField", [](const Args &a) { return NthField(T(a, 0), T(a, 1), N(a, 2)); }},
    {"Q_CountFields", [](const Args &a) { return Int(CountFields(T(a, 0), T(a, 1))); }},
    {"Q_FieldTop", [](const Args &a) { return Int(FieldTop(T(a, 0), T(a, 1), N(a, 2))); }},
    {"Q_NthFieldTop", [](const Args &a) { return Int(NthFieldTop(T(a, 0), T(a, 1), N(a, 2))); }},
    {"Q_FieldNumber", [](const Args &a) { return Int(FieldNumber(T(a, 0), T(a, 1), N(a, 2))); }},
    {"Q_InsertField",
     [](const Args &a) { return Str(InsertField(T(a, 0), T(a, 1), N(a, 2), T(a, 3))); }},
    {"Q_RemoveField", [](const Args &a) { return Str(RemoveField(T(a, 0), T(a, 1), N(a, 2))); }},
    {"Q_ChangeField",
     [](const Args &a) { return Str(ChangeField(T(a, 0), T(a, 1), N(a, 2), T(a, 3))); }},
};

}  // namespace

bool Call(const string &name, const std::vector<host::Value> &args, host::Value *answer) {
  for (const Definition &d : kDefinitions) {
    if (name == d.name) {
      *answer = d.answer(args);
      return true;
    }
  }
  return false;
}

}  // namespace model
