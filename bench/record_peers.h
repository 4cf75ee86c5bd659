// Plain peers of the twenty methods for one short record at a time: what a
// C++ programmer writes without a Shift_JIS library, a character walk, a
// memmem split or a std::string find loop.  Each gives the method's answer
// for the arguments the short-record benchmarks use: keys and separators
// without letters that can never be a second byte, so that a match found
// at any byte lies on a character boundary.  String answers are bytes
// (std::string_view into the line, or a std::string assembled here); a
// missing field is std::nullopt.
#ifndef BENCH_RECORD_PEERS_H
#define BENCH_RECORD_PEERS_H

#include <stdint.h>
#include <string.h>

#include <optional>
#include <string>
#include <string_view>

#include "bench/peers.h"

namespace peer {

using Text = std::string_view;

inline size_t Width(Text t, size_t p) { return Lead(static_cast<unsigned char>(t[p])) ? 2 : 1; }

inline bool KeyAt(Text t, size_t p, Text k, Letters letters) {
  const auto *c = reinterpret_cast<const unsigned char *>(t.data() + p);
  const auto *key = reinterpret_cast<const unsigned char *>(k.data());
  return letters == kFolded ? FoldedAt(c, key, k.size()) : memcmp(c, key, k.size()) == 0;
}

// The first byte offset of `k` at or after `from`, or npos.
inline size_t Find(Text t, Text k, size_t from) {
  const void *at = memmem(t.data() + from, t.size() - from, k.data(), k.size());
  return at ? static_cast<size_t>(static_cast<const char *>(at) - t.data()) : Text::npos;
}

inline int32_t InStrB(Text t, Text k) {
  size_t at = Find(t, k, 0);
  return at == Text::npos ? 0 : static_cast<int32_t>(at + 1);
}

// The character position of the first occurrence on a boundary.
inline int32_t InStrChars(Text t, Text k, Letters letters) {
  int32_t before = 0;
  for (size_t p = 0; p + k.size() <= t.size(); p += Width(t, p), before++) {
    if (KeyAt(t, p, k, letters)) return before + 1;
  }
  return 0;
}

inline int32_t InBackStrB(Text t, Text k) {
  if (t.size() < k.size()) return 0;
  for (size_t c = t.size() - k.size() + 1; c-- > 0;) {
    if (memcmp(t.data() + c, k.data(), k.size()) == 0) return static_cast<int32_t>(t.size() - c);
  }
  return 0;
}

// The position from the end of the last occurrence on a boundary: the
// characters from it to the end.
inline int32_t InBackStrChars(Text t, Text k, Letters letters) {
  int32_t count = 0, last = -1;
  for (size_t p = 0; p < t.size(); p += Width(t, p), count++) {
    if (p + k.size() <= t.size() && KeyAt(t, p, k, letters)) last = count;
  }
  return last < 0 ? 0 : count - last;
}

inline Text Mid(Text t, int32_t start, int32_t length) {
  size_t p = 0;
  for (int32_t k = 1; k < start && p < t.size(); k++) p += Width(t, p);
  if (start <= 0 || p >= t.size()) return Text();
  size_t q = p;
  for (int32_t k = 0; (length < 0 || k < length) && q < t.size(); k++) q += Width(t, q);
  return t.substr(p, (q < t.size() ? q : t.size()) - p);
}

inline std::string Replace(Text t, Text from, Text to) {
  size_t at = t.find(from);
  if (at == Text::npos || from.empty()) return std::string(t);
  std::string out(t.substr(0, at));
  out += to;
  out += t.substr(at + from.size());
  return out;
}

inline std::string ReplaceAll(Text t, Text from, Text to) {
  if (from.empty()) return std::string(t);
  std::string out;
  size_t at = 0;
  for (size_t found; (found = t.find(from, at)) != Text::npos; at = found + from.size()) {
    out.append(t, at, found - at);
    out += to;
  }
  out.append(t, at, Text::npos);
  return out;
}

inline int32_t StrCompBytes(Text a, Text b) {
  for (size_t i = 0; i < a.size() && i < b.size(); i++) {
    if (a[i] != b[i]) return static_cast<signed char>(a[i]) - static_cast<signed char>(b[i]);
  }
  return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
}

// Modes 1 (with the tie-break) and 2: the plain folded character walk.
inline int32_t StrCompChars(Text a, Text b, TieBreak tie) {
  return CharCompare(reinterpret_cast<const unsigned char *>(a.data()), a.size(),
                     reinterpret_cast<const unsigned char *>(b.data()), b.size(), tie);
}

inline int32_t ToByteLength(Text t, int32_t length) {
  size_t p = 0;
  for (int32_t k = 0; k < length && p < t.size(); k++) p += Width(t, p);
  return static_cast<int32_t>(p);
}

inline int32_t ToWordLength(Text t, int32_t length) {
  if (length <= 0 || static_cast<size_t>(length) > t.size()) return 0;
  int32_t count = 0;
  for (size_t p = 0; p < static_cast<size_t>(length); p += Width(t, p)) count++;
  return count;
}

// The field methods, with the separator found by memmem.  SkipFields moves
// `at` over up to k separators and gives how many were missing.
inline int32_t SkipFields(Text t, Text sep, int32_t k, size_t *at) {
  for (; k > 0; k--) {
    size_t found = Find(t, sep, *at);
    if (found == Text::npos) return k;
    *at = found + sep.size();
  }
  return 0;
}

inline std::optional<Text> NthField(Text t, Text sep, int32_t n) {
  size_t at = 0;
  if (n == 0 || SkipFields(t, sep, n - 1, &at) > 0) return std::nullopt;
  size_t end = Find(t, sep, at);
  return t.substr(at, (end == Text::npos ? t.size() : end) - at);
}

inline int32_t CountFields(Text t, Text sep) {
  int32_t count = 1;
  for (size_t at = 0, found; (found = Find(t, sep, at)) != Text::npos; at = found + sep.size())
    count++;
  return count;
}

// The field holding byte `position`: its number, and the offset where it
// begins.
inline int32_t FieldHolding(Text t, Text sep, int32_t position, size_t *top) {
  int32_t number = 1;
  *top = 0;
  for (size_t found; (found = Find(t, sep, *top)) != Text::npos; number++) {
    if (static_cast<int64_t>(found + sep.size()) >= position) break;
    *top = found + sep.size();
  }
  return number;
}

inline int32_t FieldTop(Text t, Text sep, int32_t position) {
  if (position > static_cast<int64_t>(t.size())) return 0;
  size_t top;
  FieldHolding(t, sep, position, &top);
  return static_cast<int32_t>(top + 1);
}

inline int32_t FieldNumber(Text t, Text sep, int32_t position) {
  if (position > static_cast<int64_t>(t.size())) return 0;
  size_t top;
  return FieldHolding(t, sep, position, &top);
}

inline int32_t NthFieldTop(Text t, Text sep, int32_t n) {
  size_t at = 0;
  SkipFields(t, sep, n - 1, &at);
  return static_cast<int32_t>(at + 1);
}

// The editing methods for field n of 2 or more.  Beyond the last field
// both pad the text with the missing separators and append the value.
inline std::string Padded(Text t, Text sep, int32_t missing, Text value) {
  std::string out(t);
  for (; missing > 0; missing--) out += sep;
  return out += value;
}

inline std::string InsertField(Text t, Text sep, int32_t n, Text value) {
  size_t at = 0;
  int32_t missing = SkipFields(t, sep, n - 1, &at);
  if (missing > 0) return Padded(t, sep, missing, value);
  return std::string(t).insert(at, std::string(value) + std::string(sep));
}

inline std::string ChangeField(Text t, Text sep, int32_t n, Text value) {
  size_t at = 0;
  int32_t missing = SkipFields(t, sep, n - 1, &at);
  if (missing > 0) return Padded(t, sep, missing, value);
  size_t end = Find(t, sep, at);
  return std::string(t).replace(at, (end == Text::npos ? t.size() : end) - at, value);
}

inline std::string RemoveField(Text t, Text sep, int32_t n) {
  size_t at = 0;
  if (SkipFields(t, sep, n - 1, &at) > 0) return std::string(t);
  size_t end = Find(t, sep, at);
  // A middle field goes with the separator after it, the last with the one
  // before it.
  if (end == Text::npos) return std::string(t.substr(0, at - sep.size()));
  return std::string(t.substr(0, at)) + std::string(t.substr(end + sep.size()));
}

}  // namespace peer

#endif
