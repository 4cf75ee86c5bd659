// The twelve methods of the string plug-in, as the host calls them: plain C
// functions whose parameters are the declared arguments in order (an Integer
// is an int32_t, a String a HostString; a null handle is the empty string).
//
// Positions are 1-based.  Methods whose names end in B count bytes, the
// others characters.  The InStr methods count from the beginning of the
// source, the InBackStr methods from its end (position 1 is the last byte or
// character).  Comp searches compare exactly; the others, and the
// replacements, ignore the case of ASCII letters in one-byte characters.
// No method reports an error: each edge has a defined answer, given below.
//
// Half characters.  The character searches and the replacements accept an
// occurrence only where it begins on a character boundary, but it may end
// inside a two-byte character.  Two results follow (あ is 0x82 0xA0):
//  - a find that ends in a lead-byte value matches the first byte of a
//    two-byte character: Q_InStr(1, "xあ", "X" 0x82) is 1, and
//    Q_Replace("xあ", "x" 0x82, "Y") gives "Y" and a lone 0xA0;
//  - a find of one byte that is a lead-byte value is never found by
//    Q_InStr, so Q_Replace and Q_ReplaceAll never replace it, while
//    Q_InStrComp, Q_InBackStrComp and Q_InBackStr find it at a character
//    that begins with it (the first byte of a two-byte character, or a
//    lone lead byte at the end): Q_InStr(1, "あ", 0x82) is 0 and
//    Q_InStrComp(1, "あ", 0x82) is 1.
// The byte searches match at any byte.
#ifndef STRINGS_STRING_METHODS_H
#define STRINGS_STRING_METHODS_H

#include <stdint.h>

#include "frame/host_abi.h"

// Each gives the position of the first occurrence of `find` that begins at
// position `start` or later and lies wholly inside `source`; 0 when there
// is none, when `start` is 0 or less, or when `find` is empty.  The character searches
// accept only occurrences that begin on a character boundary.
int32_t Q_InStrB(int32_t start, HostString source, HostString find);
int32_t Q_InStrComp(int32_t start, HostString source, HostString find);
int32_t Q_InStr(int32_t start, HostString source, HostString find);

// Each gives the position, counted from the end, of the occurrence nearest
// the end whose first byte or character lies at position `start` from the
// end or further toward the beginning.  A start beyond the beginning of the source searches
// from its first character (for the byte search: only a one-byte find can
// still match there).  They give 0 as the forward searches do.
int32_t Q_InBackStrB(int32_t start, HostString source, HostString find);
int32_t Q_InBackStrComp(int32_t start, HostString source, HostString find);
int32_t Q_InBackStr(int32_t start, HostString source, HostString find);

// Gives `length` characters from character `start` (a negative length: to
// the end).  Gives the empty string for a start of 0 or less or beyond the
// end; a lone lead byte at the end of the source is taken as the one byte
// it is.  Never gives a null handle while the host builds strings.
HostString Q_Mid(HostString source, int32_t start, int32_t length);

// Each gives the source with its first (Q_Replace) or every
// (Q_ReplaceAll) non-overlapping occurrence of `oldString` replaced by
// `newString`, and the source unchanged when it or `oldString` is empty and
// when memory runs out.
HostString Q_Replace(HostString sourceString, HostString oldString, HostString newString);
HostString Q_ReplaceAll(HostString sourceString, HostString oldString, HostString newString);

// Compares the strings: mode 0 their bytes exactly; 1 their characters with
// case ignored, then a case tie-break; 2 their characters with case
// ignored.  Gives the comparator's value as it comes (not only its sign); 0
// for any other mode.
int32_t Q_StrComp(HostString string1, HostString string2, int32_t mode);

// Gives the bytes taken by the first `length` characters: 0 for a length of
// 0 or less, the whole source for a larger length, and one byte more than
// the source holds when the last character counted is a lone lead byte.
int32_t Q_ToByteLength(HostString source, int32_t length);

// Counts the characters that begin within the first `length` bytes; gives
// 0 for a length of 0 or less and for a length beyond the source.
int32_t Q_ToWordLength(HostString source, int32_t length);

#endif
