// Turns the fuzzer's random bytes into one method call: which method, and its
// texts and integers.  The decoding is shaped so that random bytes land on
// the inputs where Shift_JIS handling goes wrong, often:
//
//   input    header (10 bytes, missing bytes read as 0), then a body
//   body     up to three texts separated by the byte 0x3F: the source, a
//            text of its own for the second argument, a third text
//   a byte   below 0x3F: one of 63 chosen bytes (lead bytes at both ends of
//            their ranges, the second bytes 0x40 0x5C 0x7F 0x80 0xA0 0xFC,
//            ASCII letters in both cases, brackets, separators, 0x00);
//            0x40 and above: that byte itself
//
//   h0       the method: the plug-in's registered row h0 modulo the number
//            of rows, in registration order; for a comparison of two texts
//            (string1, string2) bit 0 of h0 / rows puts them in either order
//   h1       bits 0-1 both set: a run of lead bytes in front of the source;
//            bits 2-3 both set: a run of lead bytes at its end; bit 4: an
//            empty source passed as the null handle, bit 5: an empty second
//            or third text; bits 6-7 both set: a lead byte added to the end
//            of the second text
//   h2       the second text: a piece of the source, the piece with one byte
//            changed, the piece with the case of its letters turned, the
//            text of its own, or nothing
//   h3 h4    where the piece begins and how long it is
//   h5 h6    which byte of the piece is changed, and into what
//   h7 h8    the first and the second Integer argument (a mode: 0 to 2 when
//            h7 is below 0xC0): 0, 1, -1, 2, the source's length in bytes
//            and its count of characters (or of fields) each with -1 and +1
//            around it, the 32-bit extremes and their neighbours, small
//            numbers
//   h9       the lead byte of the runs, and their length (1 to 3)
#ifndef FUZZ_FUZZ_CASE_H
#define FUZZ_FUZZ_CASE_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/host.h"

namespace fuzzcase {

struct Call {
  std::string method;
  std::vector<host::Value> args;  // in declaration order
};

// A call of one of the methods that `plugin` registered, with its arguments
// in the order and of the types its declaration gives: each String the
// source, the second text and the third text in turn, each Integer h7's
// integer and then h8's.  Integers are drawn around the count of fields
// for a field number, of characters otherwise.  A field number that would
// make Q_InsertField or Q_ChangeField build more than 1 MiB (padding with
// separators up to a far field) is taken as one past the last field.  A
// plug-in without rows gives a call of no method.
Call DecodeCall(const host::Plugin &plugin, const uint8_t *data, size_t size);

}  // namespace fuzzcase

#endif
