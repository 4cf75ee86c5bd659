/*
 * Every shift starts at m, then pattern positions overwrite it, the last write winning.
 */
#include "sjis/shift_table.h"

#include <stdlib.h>

#include "sjis/char_model.h"

void FillShifts(int32_t shifts[256], const unsigned char *source, int32_t m, Folding folding,
                Direction direction) {
  const bool fold = folding == Folding::kAsciiFolded;
  for (int b = 0; b < 256; b++) shifts[b] = m;
  auto at = [&](int32_t i) { return fold ? FoldAscii(source[i]) : source[i]; };
  if (direction == Direction::kBackward) {
    // Descending, so the smallest i stays; i = 0 would store a zero shift.
    for (int32_t i = m - 1; i >= 1; i--) shifts[at(i)] = i;
  } else {
    // Ascending, so the smallest shift stays: in ABAC, A gets 3, then 1.
    for (int32_t j = 0; j <= m - 2; j++) shifts[at(j)] = m - 1 - j;
  }
}
