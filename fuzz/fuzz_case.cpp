#include "fuzz/fuzz_case.h"

#include <algorithm>

#include "fuzz/model.h"

namespace fuzzcase {

namespace {

using host::Value;
using std::string;

// The bytes that input bytes 0x00 to 0x3E stand for.
constexpr unsigned char kChosen[63] = {
    // lead bytes: both ends of both ranges, and some in between
    0x81, 0x82, 0x83, 0x88, 0x95, 0x9F, 0xE0, 0xEA, 0xFC, 0x81, 0x82, 0x95,
    // second bytes that are also something else on their own
    0x40, 0x41, 0x5C, 0x61, 0x7E, 0x7F, 0x80, 0xA0, 0xA1, 0xB1, 0xDF, 0xFC, 0xFD, 0xFE, 0xFF, 0x00,
    // letters in both cases, and the bytes next to the letters
    'a', 'A', 'b', 'B', 'c', 'C', 'x', 'X', 'y', 'Y', 'z', 'Z', 'a', 'A', 'b', 'B', '@', '[', '`',
    '{',
    // separators and other ASCII
    ',', ',', ';', ':', ':', ' ', '\\', '/', '0', '1', '|', '\t', '-', '.', '&'};
constexpr unsigned char kSplit = 0x3F;
constexpr unsigned char kLeads[8] = {0x81, 0x82, 0x83, 0x95, 0x9F, 0xE0, 0xEA, 0xFC};

unsigned char Decoded(unsigned char b) { return b < kSplit ? kChosen[b] : b; }

struct Input {
  uint8_t h[10] = {};
  std::vector<string> texts{3};  // source, own second text, third text

  Input(const uint8_t *data, size_t size) {
    size_t i = 0;
    for (; i < sizeof h && i < size; i++) h[i] = data[i];
    size_t text = 0;
    for (; i < size; i++) {
      if (data[i] == kSplit) {
        if (++text == texts.size()) break;
      } else {
        texts[text] += static_cast<char>(Decoded(data[i]));
      }
    }
    const string lead(1, static_cast<char>(kLeads[h[9] % sizeof kLeads]));
    const int run = 1 + (h[9] >> 3) % 3;
    for (int k = 0; (h[1] & 3) == 3 && k < run; k++) texts[0] = lead + texts[0];
    for (int k = 0; (h[1] & 0x0C) == 0x0C && k < run; k++) texts[0] += lead;
  }

  const string &Source() const { return texts[0]; }

  // The second text, by the recipe in h2 to h6.
  string Second() const {
    const string &s = Source();
    size_t from = s.empty() ? 0 : h[3] % (s.size() + 1);
    size_t length = h[4] >= 0xF0 ? string::npos : 1 + h[4] % 6;
    string piece = s.substr(std::min(from, s.size()), length);
    string out;
    switch (h[2] % 8) {
      case 0:
      case 1:
      case 2: out = piece; break;
      case 3:
      case 4:
        out = piece;
        if (!out.empty()) out[h[5] % out.size()] = static_cast<char>(Decoded(h[6]));
        break;
      case 5:
        out = piece;
        for (char &c : out)
          if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c ^= 0x20;
        break;
      case 6: out = texts[1]; break;
      default: break;
    }
    if ((h[1] & 0xC0) == 0xC0) out += static_cast<char>(kLeads[h[6] % sizeof kLeads]);
    return out;
  }

  // A text argument, `place` 0 (the source), 1 or 2 (the second and third
  // texts): the null handle for an empty text when h1's bit for it says so.
  Value Text(const string &bytes, int place) const {
    return bytes.empty() && (h[1] >> (4 + (place > 0)) & 1) ? Value::Null() : Value::Str(bytes);
  }

  // An integer by recipe byte r, around the byte length n and the count k.
  static int32_t Integer(uint8_t r, int64_t n, int64_t k) {
    const int64_t small = r >> 4;
    int64_t v = 0;
    switch (r % 16) {
      case 0: v = 0; break;
      case 1: v = 1; break;
      case 2: v = -1; break;
      case 3: v = 2; break;
      case 4: v = n - 1; break;
      case 5: v = n; break;
      case 6: v = n + 1; break;
      case 7: v = k - 1; break;
      case 8: v = k; break;
      case 9: v = k + 1; break;
      case 10: v = small & 1 ? INT32_MAX - 1 : INT32_MAX; break;
      case 11: v = small & 1 ? INT32_MIN + 1 : INT32_MIN; break;
      case 12: v = small; break;
      case 13: v = -small - 2; break;
      case 14: v = n - small; break;
      default: v = k - small; break;
    }
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
  }
};

}  // namespace

Call DecodeCall(const host::Plugin &plugin, const uint8_t *data, size_t size) {
  Input in(data, size);
  const size_t rows = plugin.methods.size();
  if (rows == 0) return Call{};
  const host::Method &method = plugin.methods[in.h[0] % rows];
  const std::vector<host::Parameter> &parameters = method.signature.parameters;
  Call call{method.signature.name, {}};
  auto named = [&](const char *name) {
    return std::any_of(parameters.begin(), parameters.end(),
                       [&](const host::Parameter &p) { return p.name == name; });
  };
  const string &s = in.Source(), second = in.Second();
  const int64_t n = static_cast<int64_t>(s.size());
  // The count the integers are drawn around: fields for a field number,
  // characters for everything else.  Q_FieldNumber's third argument is a
  // position, whatever its name.
  const bool fieldNumber =
      named("separator") && call.method != "Q_FieldTop" && call.method != "Q_FieldNumber";
  const int64_t k = !fieldNumber     ? model::CountChars(s)
                    : second.empty() ? 1
                                     : model::CountFields(s, second);
  const Value texts[3] = {in.Text(s, 0), in.Text(second, 1), in.Text(in.texts[2], 2)};
  int32_t integers[2] = {Input::Integer(in.h[7], n, k), Input::Integer(in.h[8], n, k)};
  if (named("value")) {  // keep the padding beyond the last field within 1 MiB
    const model::Edit edit =
        call.method == "Q_InsertField" ? model::Edit::kInsert : model::Edit::kChange;
    const int64_t built = model::EditedFieldSize(s, second, integers[0], in.texts[2], edit);
    if (built > (1 << 20) && built <= INT32_MAX) integers[0] = static_cast<int32_t>(k + 1);
  }
  // Strings in declaration order take the source, the second text and the
  // third; Integers the two integers.  A mode is 0 to 2 mostly, and two
  // texts compared come in either order.
  size_t text = 0, integer = 0;
  const bool swapped = named("string1") && (in.h[0] / rows) & 1;
  for (const host::Parameter &p : parameters) {
    if (p.type != host::Type::kInteger) {
      const size_t which = text++;
      call.args.push_back(texts[swapped && which < 2 ? 1 - which : which]);
    } else if (p.name == "mode") {
      call.args.push_back(in.h[7] < 0xC0 ? Value::Int(in.h[7] % 3) : Value::Int(integers[0]));
      integer++;
    } else {
      call.args.push_back(Value::Int(integers[integer++ % 2]));
    }
  }
  return call;
}

}  // namespace fuzzcase
