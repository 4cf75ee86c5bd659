#include "tools/qhost/modes/block_search.h"

#include <algorithm>

#include "sjis/chars/model.h"

namespace qhost {

namespace {

// The engine searches regions of fewer than 2^31 bytes; a longer block is
// searched in spans of this many, each overlapping the next by a key's
// length less one, so that no window is lost between them.
constexpr size_t kSpan = size_t{1} << 30;

const unsigned char *Bytes(const std::string &s) {
  return reinterpret_cast<const unsigned char *>(s.data());
}

}  // namespace

BlockSearch::BlockSearch(const std::string &key, bool folded) : key_(key), folded_(false) {
  if (folded) {
    for (char &c : key_) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
    // Without a letter the folded key is the key, and the exact search serves.
    folded_ = std::any_of(key_.begin(), key_.end(),
                          [](char c) { return IsAsciiUpper(static_cast<unsigned char>(c)); });
  }
  const int32_t m = static_cast<int32_t>(key_.size());
  // An exact table holds no heap key: its build does not fail.
  BuildShiftTable(&exact_, Bytes(key_), m, kFindBytes);
  MakeCandidateFilter(&filter_, Bytes(key_), m, Folding::kAsciiFolded, Direction::kForward);
}

BlockSearch::~BlockSearch() { FreeShiftTable(&exact_); }

// The first candidate window of start[0, n) (n >= m) whose first kCompared
// bytes, or all m if fewer, agree with the key's folded.
const unsigned char *BlockSearch::Folded(const unsigned char *start, int32_t n) const {
  const size_t m = key_.size(), compared = std::min(m, kCompared);
  const size_t last = static_cast<size_t>(n) - m;
  // Loop: no window below i is a match.
  for (size_t i = 0; i <= last; i++) {
    i = NextCandidate(filter_, start, i, last);
    if (i > last) break;
    size_t same = 0;
    while (same < compared && FoldAscii(start[i + same]) == Bytes(key_)[same]) same++;
    if (same == compared) return start + i;
  }
  return nullptr;
}

size_t BlockSearch::Next(const unsigned char *text, size_t from, size_t n) const {
  const size_t m = key_.size();
  // Loop: no window of text[from', from) (from' the first `from`) is a match.
  while (from < n && n - from >= m) {
    const size_t span = std::min(n - from, kSpan);
    const int32_t length = static_cast<int32_t>(span);
    const unsigned char *found =
        folded_ ? Folded(text + from, length) : Search(exact_, text + from, length);
    if (found) return static_cast<size_t>(found - text);
    if (span == n - from) break;
    from += span - (m - 1);
  }
  return n;
}

}  // namespace qhost
