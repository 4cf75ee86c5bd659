#include "sjis/shift_table.h"

#include <stdlib.h>

#include "sjis/char_model.h"

bool BuildShiftTable(ShiftTable *table, const unsigned char *pattern, int32_t length, bool fold,
                     bool backward) {
  for (int32_t &shift : table->shifts) shift = length;
  const unsigned char *source = pattern;
  table->foldedPattern = nullptr;
  if (fold) {
    unsigned char *folded = static_cast<unsigned char *>(malloc(static_cast<size_t>(length)));
    if (!folded) return false;
    for (int32_t i = 0; i < length; i++) folded[i] = FoldAscii(pattern[i]);
    table->foldedPattern = folded;
    source = folded;
  }
  if (backward) {
    for (int32_t i = length - 1; i >= 1; i--) table->shifts[source[i]] = i;
  } else {
    for (int32_t j = 0; j <= length - 2; j++) table->shifts[source[j]] = length - 1 - j;
  }
  return true;
}

void FreeShiftTable(ShiftTable *table) {
  free(table->foldedPattern);
  table->foldedPattern = nullptr;
}
