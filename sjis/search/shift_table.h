// A search pattern prepared for one kind of search (sjis/search/kind.h):
// the kind, the pattern, the folded key of a folded search and the
// candidate generator set up for it (sjis/search/candidates.h).  Built once per
// method call and passed to any number of searches of that kind.
//
// Folded key, for the folded searches: byte i is the pattern's byte i
// unchanged where i is the second byte of a two-byte character (by the
// pattern's own walk from its first byte), FoldAscii of it elsewhere.  At a
// character boundary of a text, a window is a folded occurrence exactly when
// it equals the folded key after the same treatment of the text's bytes
// (second bytes by the text's walk): FoldAscii never changes whether a byte
// is a lead byte, so where the folded bytes agree the text's characters lie
// where the pattern's do.
//
// The key of a pattern of up to kInlineKeyBytes bytes lives inside the
// table, so preparing it asks the heap for nothing; a longer one is a heap
// copy.
#ifndef SJIS_SEARCH_SHIFT_TABLE_H
#define SJIS_SEARCH_SHIFT_TABLE_H

#include <stdint.h>
#include <stdlib.h>

#include "sjis/always_inline.h"
#include "sjis/chars/model.h"
#include "sjis/debug_assert.h"
#include "sjis/search/candidates.h"
#include "sjis/search/kind.h"
#include "sjis/tuning.h"

struct ShiftTable {
  SearchKind kind;
  const unsigned char *pattern;  // the caller's bytes, unfolded; they outlive the table
  int32_t length;                // m, at least 1
  bool wide;                     // folded only: the pattern holds a lead byte
  unsigned char *heapKey;        // the folded key of a long pattern, owned; else null
  unsigned char inlineKey[kInlineKeyBytes];
  CandidateFilter filter;
};

// Prepares `table` for the kind, for a pattern of length >= 1 (callers
// reject empty patterns).  Gives false only when a folded key longer than
// kInlineKeyBytes cannot be allocated on the C heap; nothing is held then.
// The table refers to `pattern`, which must stay valid while it is used;
// it is not movable once built (the key may live inside it).
// Inline (always: each search method then builds its table with its kind
// known), as a call on a short record builds one and the build is a few
// stores for the usual short pattern.
inline bool BuildShiftTable(ShiftTable *table, const unsigned char *pattern, int32_t length,
                            const SearchKind &kind);

// Releases the heap key, if any.  Harmless on a table whose build failed.
// Inline: most tables hold no heap key.
inline void FreeShiftTable(ShiftTable *table) {
  if (!table->heapKey) return;
  free(table->heapKey);
  table->heapKey = nullptr;
}

// A ShiftTable that a method owns for one scope: built when it is made,
// released (FreeShiftTable) when the scope ends, so that no way out of the
// method can miss the release.  It is a ShiftTable, and the searches take
// it as one.  `built` is false for an empty pattern and when a folded key
// longer than kInlineKeyBytes cannot be allocated; nothing is held then,
// and the owner is not searched with.  Neither copied nor moved, as the
// table is not (its key may live inside it).
struct ScopedShiftTable : ShiftTable {
  QP_ALWAYS_INLINE ScopedShiftTable(const unsigned char *pattern, int32_t length,
                                    const SearchKind &kind) {
    heapKey = nullptr;  // what the release looks at, whether or not a build runs
    built = length > 0 && BuildShiftTable(this, pattern, length, kind);
  }
  ~ScopedShiftTable() { FreeShiftTable(this); }
  ScopedShiftTable(const ScopedShiftTable &) = delete;
  ScopedShiftTable &operator=(const ScopedShiftTable &) = delete;

  bool built;
};

// Gives the bytes the search compares: the pattern, or the folded key.
inline const unsigned char *SearchKey(const ShiftTable &table) {
  if (table.kind.folding == Folding::kExact) return table.pattern;
  return table.heapKey ? table.heapKey : table.inlineKey;
}

// Makes the folded key and `wide` of a folded table whose pattern and
// length are set, and gives the key; null when a key longer than
// kInlineKeyBytes cannot be allocated.  The folded key: second bytes as
// they are, every other byte folded.
inline const unsigned char *PrepareFoldedKey(ShiftTable *table) {
  const unsigned char *pattern = table->pattern;
  const int32_t m = table->length;
  unsigned char *key = table->inlineKey;
  if (m > kInlineKeyBytes) {
    key = static_cast<unsigned char *>(malloc(static_cast<size_t>(m)));
    if (!key) return nullptr;
    table->heapKey = key;
  }
  // Loop: the key's first i bytes are made, i at a character of the
  // pattern's walk; wide tells whether a lead byte began one of them (a
  // lead-byte value anywhere follows one).
  // Unsigned: past a lead byte at m - 1 = 2^31 - 2, i reaches 2^31.
  bool wide = false;
  for (uint32_t i = 0, n = static_cast<uint32_t>(m); i < n;) {
    const unsigned char c = pattern[i];
    key[i] = FoldAscii(c);
    if (!IsLeadByte(c)) {
      i++;
      continue;
    }
    wide = true;
    if (i + 1 < n) key[i + 1] = pattern[i + 1];
    i += 2;
  }
  table->wide = wide;
  return key;
}

QP_ALWAYS_INLINE bool BuildShiftTable(ShiftTable *table, const unsigned char *pattern,
                                      int32_t length, const SearchKind &kind) {
  QP_DASSERT(length >= 1);
  table->kind = kind;
  table->pattern = pattern;
  table->length = length;
  table->heapKey = nullptr;
  table->wide = false;
  const unsigned char *key = pattern;
  if (kind.folding == Folding::kAsciiFolded && !(key = PrepareFoldedKey(table))) return false;
  MakeCandidateFilter(&table->filter, key, length, kind.folding, kind.direction);
  return true;
}

#endif
