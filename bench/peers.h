// The peers the methods are measured against: plain loops over the same
// text, written the obvious way.  Each gives a byte offset, or -1.
#ifndef BENCH_PEERS_H
#define BENCH_PEERS_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>

namespace peer {

inline bool Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline unsigned char Fold(unsigned char b) { return b >= 'a' && b <= 'z' ? b - 32 : b; }

// Characters that begin in the first n bytes.
inline int64_t CountChars(const std::string &t, size_t n) {
  int64_t count = 0;
  for (size_t p = 0; p < n; p += Lead(static_cast<unsigned char>(t[p])) ? 2 : 1) count++;
  return count;
}

inline int64_t Memmem(const std::string &t, const std::string &k) {
  const void *at = memmem(t.data(), t.size(), k.data(), k.size());
  return at ? static_cast<const char *>(at) - t.data() : -1;
}

inline int64_t Horspool(const std::string &t, const std::string &k) {
  auto at = std::search(t.begin(), t.end(), std::boyer_moore_horspool_searcher(k.begin(), k.end()));
  return at == t.end() ? -1 : at - t.begin();
}

// The last occurrence, by the same searcher over the reversed text.
inline int64_t HorspoolBack(const std::string &t, const std::string &k) {
  auto at =
      std::search(t.rbegin(), t.rend(), std::boyer_moore_horspool_searcher(k.rbegin(), k.rend()));
  return at == t.rend() ? -1 : static_cast<int64_t>(t.rend() - at) - static_cast<int64_t>(k.size());
}

// How a peer compares letters: exactly, or with the ASCII letters of
// one-byte characters folded.
enum Letters { kExact, kFolded };

// ASCII letters folded in one-byte characters, two-byte characters exact.
inline bool FoldedAt(const unsigned char *c, const unsigned char *k, size_t m) {
  for (size_t i = 0; i < m;) {
    if (Lead(c[i])) {
      if (c[i] != k[i] || (i + 1 < m && c[i + 1] != k[i + 1])) return false;
      i += 2;
    } else {
      if (Fold(c[i]) != Fold(k[i])) return false;
      i++;
    }
  }
  return true;
}

// Which occurrence a walk gives: the first, or (walking on to the end) the
// last.
enum Occurrence { kFirst, kLast };

// Walk the characters; at each, compare.
inline int64_t CharWalk(const std::string &t, const std::string &k, Letters letters,
                        Occurrence which) {
  const auto *s = reinterpret_cast<const unsigned char *>(t.data());
  const auto *key = reinterpret_cast<const unsigned char *>(k.data());
  const size_t n = t.size(), m = k.size();
  int64_t found = -1;
  for (size_t p = 0; p + m <= n; p += Lead(s[p]) ? 2 : 1) {
    if (letters == kFolded ? FoldedAt(s + p, key, m) : memcmp(s + p, key, m) == 0) {
      found = static_cast<int64_t>(p);
      if (which == kFirst) break;
    }
  }
  return found;
}

// The last occurrence at any byte, from the end down.
inline int64_t ByteWalkBack(const std::string &t, const std::string &k) {
  for (int64_t c = static_cast<int64_t>(t.size() - k.size()); c >= 0; c--) {
    if (t[c] == k[0] && memcmp(t.data() + c, k.data(), k.size()) == 0) return c;
  }
  return -1;
}

// Whether texts that differ in case alone are told apart: Q_StrComp's
// mode 1 tells them apart, mode 2 does not.
enum TieBreak { kWithoutTieBreak, kWithTieBreak };

inline TieBreak TieBreakOf(int32_t mode) { return mode == 1 ? kWithTieBreak : kWithoutTieBreak; }

// Two texts compared one character at a time, ASCII letters folded: the
// difference of the first character values that differ (a one-byte
// character by its folded byte, signed; a two-byte one by its lead byte,
// signed, times 256 plus its second byte, which a text that ends after the
// lead byte lacks and counts as 0), else of the lengths; with
// kWithTieBreak, texts of equal length that differ in case alone are
// ordered by the first letter whose case differs.

inline int32_t CharCompare(const unsigned char *a, size_t na, const unsigned char *b, size_t nb,
                           TieBreak tie) {
  auto value = [](const unsigned char *s, size_t n, size_t i) {
    if (!Lead(s[i])) return static_cast<int32_t>(static_cast<signed char>(Fold(s[i])));
    return static_cast<signed char>(s[i]) * 256 + (i + 1 < n ? s[i + 1] : 0);
  };
  int32_t caseFirst = 0;
  for (size_t i = 0; i < na && i < nb; i += Lead(a[i]) ? 2 : 1) {
    const int32_t va = value(a, na, i), vb = value(b, nb, i);
    if (va != vb) return va - vb;
    if (caseFirst == 0) caseFirst = static_cast<int32_t>(b[i]) - a[i];
  }
  if (na != nb) return static_cast<int32_t>(na) - static_cast<int32_t>(nb);
  return tie == kWithTieBreak ? caseFirst : 0;
}

// Every occurrence replaced: find, append the piece and the new text.
inline std::string ReplaceAll(const std::string &t, const std::string &from,
                              const std::string &to) {
  std::string out;
  size_t at = 0;
  for (size_t found; (found = t.find(from, at)) != std::string::npos; at = found + from.size()) {
    out.append(t, at, found - at);
    out += to;
  }
  out.append(t, at, std::string::npos);
  return out;
}

}  // namespace peer

#endif
