// The eight methods of the field plug-in, as the host calls them: plain C
// functions whose parameters are the declared arguments in order (an Integer
// is an int32_t, a String a HostString; a null handle is the empty string).
//
// Fields are as the field walk divides them (fields/field_walk.h): the
// separator is found with ASCII letter case ignored, only on character
// boundaries, without overlap.  Field numbers are 1-based; positions are
// 1-based byte positions in the source, whatever its characters.  An empty
// (or null) separator divides nothing and has an answer of its own in each
// method.  No method reports an error.
//
// Half characters.  A separator is found as Q_InStr of the string plug-in
// finds a text: it must begin on a character boundary but may end inside a
// two-byte character (あ is 0x82 0xA0), so
//  - a separator that ends in a lead-byte value divides at the first byte
//    of a two-byte character: "aあb" with "a" 0x82 has 2 fields, the second
//    0xA0 "b";
//  - a separator of one byte that is a lead-byte value divides nothing:
//    "あ" with 0x82 is one field.
#ifndef FIELDS_FIELD_METHODS_H
#define FIELDS_FIELD_METHODS_H

#include <stdint.h>

#include "frame/host_abi.h"

// Gives the bytes of field `fieldNumber`, built straight from the source's
// text (an existing empty field gives a string of 0 bytes).  A negative
// number gives field 1.  Gives a null handle for an empty separator, for
// field 0 and for a field beyond the last.
HostString Q_NthField(HostString source, HostString separator, int32_t fieldNumber);

// Counts the fields: gives 1 for an empty source, 0 for an empty separator.
int32_t Q_CountFields(HostString source, HostString separator);

// Gives the position of the first byte of the field that holds byte
// position `Point`.  A position on a separator's bytes belongs to the field
// before it, and every position of 0 or less is taken as 1.  Gives 0 for
// an empty separator and for a position beyond the source.  The empty field
// after a trailing separator holds no position.
int32_t Q_FieldTop(HostString source, HostString separator, int32_t Point);

// Gives the position of the first byte of field `fieldNumber`: 1 for every
// number of 1 or less, the last field's for a number beyond it (the length
// + 1 after a trailing separator), 0 for an empty separator.
int32_t Q_NthFieldTop(HostString source, HostString separator, int32_t fieldNumber);

// Gives the number of the field that holds byte position `fieldNumber` (a
// position, not a field number, under the name the host's declaration gives
// it), with the positions and answers of Q_FieldTop: Q_FieldTop gives the
// first position of this field.
int32_t Q_FieldNumber(HostString source, HostString separator, int32_t fieldNumber);

// The editing methods give a new string and never change the source.  Field
// numbers of 1 or less mean field 1.  The source comes back unchanged for an
// empty separator and whenever memory runs out (a result that would pass
// 2^31 - 1 bytes included); nothing partial is ever returned.  The source's
// own separator occurrences keep their bytes and letter case; a separator
// the method adds has the bytes of the `separator` argument.
//
// Beyond the last field (the source has fewer fields than fieldNumber),
// Q_InsertField and Q_ChangeField pad the source with as many separators as
// are missing and append `value`, so that it becomes field fieldNumber:
// 'a,b' with ',', field 4 and 'X' gives 'a,b,,X'.  Q_RemoveField gives the
// source unchanged: there is nothing to remove.

// Puts `value` in as field n, before the old field n: gives the text before
// field n, value, the separator, then field n and everything after it.
HostString Q_InsertField(HostString source, HostString separator, int32_t fieldNumber,
                         HostString value);

// Gives the source without field n and one separator next to it: the one
// after it, or the one before it for the last field.  Removing the only
// field gives the empty text.
HostString Q_RemoveField(HostString source, HostString separator, int32_t fieldNumber);

// Gives the source with field n's bytes replaced by `value`; the separators
// around it stay.
HostString Q_ChangeField(HostString source, HostString separator, int32_t fieldNumber,
                         HostString value);

#endif
