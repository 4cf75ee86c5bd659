// The Shift_JIS character model that every text operation rests on.
//
// Byte classes (values unsigned):
//   lead byte      0x81-0x9F, 0xE0-0xFC   starts a two-byte character
//   any other      0x00-0x80, 0xA0-0xDF, 0xFD-0xFF   a one-byte character
// The byte after a lead byte is the character's second byte, whatever its
// value (a lead-byte value, an ASCII letter or 0x00 alike); walks never look
// at it.  A lead byte at the last position of a range is a lone lead byte: a
// character of width 2 whose second byte lies outside the range.
//
// Case: only the ASCII letters a-z (0x61-0x7A) fold, onto A-Z (0x41-0x5A),
// which differ from them in the case bit 0x20 alone.  Nothing from 0x80 up
// folds, and no two-byte character is ever folded.  The functions below are
// the rule's one statement; the engine's vector and word-wide folds derive
// their constants from them.
//
// A range is (s, n): the bytes from s up to s + n, exclusive.  Its start is
// always a character boundary.  No function here reads a byte at or beyond
// the range's end, nor before its start.
#ifndef SJIS_CHARS_MODEL_H
#define SJIS_CHARS_MODEL_H

#include <stdint.h>

// The lead-byte ranges, as constants that every form of the test (here,
// and the vector forms of sjis/chars/blocks.h) derives its own from.
constexpr unsigned char kLeadLow = 0x81, kLeadLowLast = 0x9F;
constexpr unsigned char kLeadHigh = 0xE0, kLeadHighLast = 0xFC;

// XOR kLeadSwap moves 0x81-0x9F onto 0xA1-0xBF and 0xE0-0xFC onto
// 0xC0-0xDC: the two intervals become one run of kLeadRunValues values from
// kLeadRun, tested with one comparison.
constexpr unsigned char kLeadSwap = 0x20;
constexpr unsigned char kLeadRun = kLeadLow ^ kLeadSwap;
constexpr unsigned char kLeadRunValues = (kLeadHighLast ^ kLeadSwap) - kLeadRun + 1;
static_assert((kLeadLowLast ^ kLeadSwap) + 1 == (kLeadHigh ^ kLeadSwap), "one run after the swap");
static_assert(kLeadRunValues == (kLeadLowLast - kLeadLow + 1) + (kLeadHighLast - kLeadHigh + 1),
              "the run holds both ranges and nothing else");

// Tells whether b is a lead byte, by that one comparison.
inline bool IsLeadByte(unsigned char b) {
  return static_cast<unsigned char>((b ^ kLeadSwap) - kLeadRun) < kLeadRunValues;
}

constexpr unsigned char kCaseBit = 'a' ^ 'A';
constexpr unsigned char kLetters = 'z' - 'a' + 1;  // the run of letters from 'a' (from 'A')

// Tell whether b is a-z, A-Z.  One comparison each: below 'a' (below 'A')
// the difference wraps above 25.
inline bool IsAsciiLower(unsigned char b) { return static_cast<unsigned char>(b - 'a') < kLetters; }
inline bool IsAsciiUpper(unsigned char b) { return static_cast<unsigned char>(b - 'A') < kLetters; }

// Gives the letter of the other case, for a letter a to z or A to Z.
inline unsigned char OtherCase(unsigned char letter) {
  return static_cast<unsigned char>(letter ^ kCaseBit);
}

// Folds a-z onto A-Z and returns every other byte value unchanged.
inline unsigned char FoldAscii(unsigned char b) { return IsAsciiLower(b) ? OtherCase(b) : b; }

// Gives the width of the character that starts with byte b: 2 for a lead
// byte, else 1.
inline int32_t CharWidth(unsigned char b) { return IsLeadByte(b) ? 2 : 1; }

// Counting characters, skipping them and finding a start from the end
// (CountChars, SkipChars, CharStartFromEnd) take a long range with the
// chosen vector unit: sjis/units/long_walks.h.
//
// Whether a position begins a character, IsCharBoundary, is decided by the
// run of lead-byte values before it: sjis/chars/boundaries.h, with the block
// masks that walk a long run.

#endif
