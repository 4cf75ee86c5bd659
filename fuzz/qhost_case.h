// One input of qhost's fuzz target: an expression and a file, through
// qhost's lexer, parser, checks and evaluation as the expression mode and
// the line mode take them, and through the line mode's readers.
//
//   byte 0           the block size of the line mode's readers: 1 + its value
//   up to an LF      the expression, as -e (no variables) and as --each
//                    (line and n) take it
//   after the LF     the file's bytes
//
// Every part must give an answer or a clear error: a message, and a column
// within the expression.  The lines with their endings must give back the
// file byte for byte, read as a stream and as a file's blocks, and `line`
// each line unchanged; an expression E that gives a String must compare
// with each line as Q_StrComp orders them, so that E < line and E = line
// answer as Q_StrComp(E, line, 0) < 0 and = 0.  An expression whose
// replacements and insertions nest more than two deep is checked but not
// evaluated: each level may multiply a text's length, and the fuzzer would
// stop at the memory it takes, not at a fault.
#ifndef FUZZ_QHOST_CASE_H
#define FUZZ_QHOST_CASE_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "tools/qhost/language/catalog.h"

namespace fuzzcase {

// Empty when the input met all of the above; else what went wrong.
std::string QhostFault(const qhost::Catalog &catalog, const uint8_t *data, size_t size);

}  // namespace fuzzcase

#endif
