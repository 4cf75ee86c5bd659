// The character walks over a range of the character model
// (sjis/chars/model.h states its byte classes): counting characters,
// skipping them, and finding where one begins counted from the end.  A
// short range is walked by the baseline's block code, a long one by the
// chosen vector unit (sjis/units/choice.h), in rounds where that pays
// (sjis/units/long_walks.cpp).
//
// A range is (s, n), from a character start; none of these reads a byte
// outside it.
#ifndef SJIS_UNITS_LONG_WALKS_H
#define SJIS_UNITS_LONG_WALKS_H

#include <stdint.h>

// Counts the characters that begin inside the range (s, n); a lone lead
// byte at the end counts as one.  Gives 0 for n of 0 or less.  The 1-based character
// position of the character at offset q of a text is CountChars(text, q + 1).
int32_t CountChars(const unsigned char *s, int32_t n);

// Walks at most k characters from s, stopping early at the end of the
// range, and gives the bytes passed: from 0 to n + 1, n + 1 exactly when
// the last character passed is a lone lead byte.  Gives 0 for k of 0 or
// less.
int64_t SkipChars(const unsigned char *s, int32_t n, int32_t k);

// Gives where the k-th character from the end of the range (s, n) begins,
// k = 1 the last one (a lone lead byte at the end included); 0 when the
// range holds k characters or fewer than k, so the first character's start
// stands for every position beyond the beginning; n for k of 0 or less.
// Near the end (k up to n / 16) it walks back over the k characters only,
// each run of lead-byte values read at most twice, so a position near the
// end costs little however long the range; farther it counts from the
// start, 64 bytes at a time.
int32_t CharStartFromEnd(const unsigned char *s, int32_t n, int32_t k);

#endif
