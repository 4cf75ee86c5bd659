// The lines of a block that may hold a key, found as grep finds them: by
// one search over the whole block for the key's bytes, rather than a call
// on every line.  For `--filter` whose expression is a search of `line` for
// a literal, or such a search compared with a constant as `> 0` compares
// it (Program::SearchesLine): only a line that holds the key's bytes
// can give an answer other than 0, so only those lines are evaluated, and
// the answers are those of the run that evaluates every line.
//
// The block search is a superset by bytes alone.  An exact search's match
// (Q_InStrB, Q_InStrComp and their backward forms) is a byte match of the
// key; a folded one's (Q_InStr, Q_InBackStr) agrees with the key byte for
// byte once FoldAscii folds every byte of both, second bytes included
// (folding can only make more bytes agree).  So the block search looks for
// the key exactly, or for any byte match of the key folded throughout; a
// line boundary, a character boundary or an LF in the key never enters: a
// window found that no line holds whole, or that begins on a second byte,
// makes its line evaluated, and turned away there.
//
// Time: an exact search takes the engine's bound (sjis/search/search.h), a
// folded one the engine's candidate windows, each compared on at most its
// first kCompared bytes (a match of those is still a superset): linear in
// the block either way.
#ifndef TOOLS_QHOST_MODES_BLOCK_SEARCH_H
#define TOOLS_QHOST_MODES_BLOCK_SEARCH_H

#include <stddef.h>

#include <string>

#include "sjis/search/search.h"

namespace qhost {

class BlockSearch {
 public:
  static constexpr size_t kCompared = 64;

  // For `key` (one byte or more), exact or folded.
  BlockSearch(const std::string &key, bool folded);
  ~BlockSearch();
  BlockSearch(const BlockSearch &) = delete;
  BlockSearch &operator=(const BlockSearch &) = delete;

  // The offset of the first window at or after `from` in text[0, n) that
  // may be a match, or n when there is none.  Reads text[from, n) only.
  size_t Next(const unsigned char *text, size_t from, size_t n) const;

 private:
  const unsigned char *Folded(const unsigned char *start, int32_t n) const;

  std::string key_;  // folded throughout when folded_
  bool folded_;      // a key with an ASCII letter in a folded search
  ShiftTable exact_;
  CandidateFilter filter_;
};

}  // namespace qhost

#endif
