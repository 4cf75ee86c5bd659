#include "sjis/shift_table.h"

#include <stdlib.h>

#include "sjis/char_model.h"

void FillShifts(int32_t shifts[256], const unsigned char *source, int32_t m, Folding folding,
                Direction direction) {
  const bool fold = folding == Folding::kAsciiFolded;
  for (int b = 0; b < 256; b++) shifts[b] = m;
  auto at = [&](int32_t i) { return fold ? FoldAscii(source[i]) : source[i]; };
  if (direction == Direction::kBackward) {
    for (int32_t i = m - 1; i >= 1; i--) shifts[at(i)] = i;
  } else {
    for (int32_t j = 0; j <= m - 2; j++) shifts[at(j)] = m - 1 - j;
  }
}

void MakeCandidateFilter(CandidateFilter *f, const unsigned char *key, int32_t m, Folding folding,
                         Direction direction) {
  const bool fold = folding == Folding::kAsciiFolded;
  f->m = m;
  // A one-byte key that is no letter is the same byte folded or not (a
  // folded key is never a lowercase letter).
  const bool letter = key[0] >= 'A' && key[0] <= 'Z';
  f->byteKey = m == 1 && !(fold && letter) ? key[0] : -1;
#if QP_SEARCH_VECTOR
  f->window = MakeWindowFilter(key, m, fold);
  (void)direction;  // the filter tests the same two bytes in both directions
#else
  f->fold = fold;
  const unsigned char keyByte = key[direction == Direction::kForward ? m - 1 : 0];
  f->keyByte = fold ? FoldAscii(keyByte) : keyByte;
  FillShifts(f->shifts, key, m, folding, direction);
#endif
}

// The folded key: second bytes as they are, every other byte folded.
static void MakeFoldedKey(const unsigned char *pattern, int32_t m, unsigned char *key) {
  for (int32_t i = 0; i < m;) {
    key[i] = FoldAscii(pattern[i]);
    if (IsLeadByte(pattern[i]) && i + 1 < m) key[i + 1] = pattern[i + 1];
    i += CharWidth(pattern[i]);
  }
}

bool BuildShiftTable(ShiftTable *table, const unsigned char *pattern, int32_t length,
                     const SearchKind &kind) {
  table->kind = kind;
  table->pattern = pattern;
  table->length = length;
  table->heapKey = nullptr;
  table->wide = false;
  if (kind.folding == Folding::kAsciiFolded) {
    bool wide = false;
    for (int32_t i = 0; i < length && !wide; i++) wide = IsLeadByte(pattern[i]);
    table->wide = wide;
    unsigned char *key = table->inlineKey;
    if (length > kInlineKeyBytes) {
      key = static_cast<unsigned char *>(malloc(static_cast<size_t>(length)));
      if (!key) return false;
      table->heapKey = key;
    }
    MakeFoldedKey(pattern, length, key);
  }
  MakeCandidateFilter(&table->filter, SearchKey(*table), length, kind.folding, kind.direction);
  return true;
}
