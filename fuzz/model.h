// A reference model of the twenty methods of Q_Strings and Q_NthFields: what
// each one answers, written as plainly as possible so that it can be checked
// by reading.  Texts are walked character by character from their first byte
// and compared at every character (or every byte); nothing is skipped, no
// table is prepared, and nothing is shared with the plug-ins' own engine.
//
// The model answers for a host with every entry and unlimited memory: where
// a method builds a changed text it gives that text (its size may not pass
// 2^31 - 1, else the source unchanged), never the answer to a failed
// allocation.
//
// Where the methods' contracts leave a result open, the model gives the
// answer these plug-ins chose:
//  - a lead byte at the end of a compared text (its second byte missing)
//    compares as if the missing byte were 0;
//  - the half-character rules (a pattern that ends in a lead byte matches
//    the first byte of a two-byte character; a one-byte pattern that is a
//    lead byte is never found by Q_InStr, nor as a separator, while the
//    exact and backward character searches find it) are results of the
//    methods, stated in strings/string_methods.h and fields/field_methods.h;
//    the model's walks give them by the rule above;
//  - Q_ToByteLength says at most 2^31 - 1;
//  - Q_InsertField and Q_ChangeField on a field beyond the last one first
//    add as many separators as make the value that field; Q_RemoveField
//    there gives the source unchanged.
#ifndef FUZZ_MODEL_H
#define FUZZ_MODEL_H

#include <stdint.h>

#include <string>
#include <vector>

#include "host/host.h"

namespace model {

// The answer of method `name` (Q_InStrB ... Q_ChangeField), chosen by that
// name, to `args`, given in declaration order; a null String handle reads as
// the empty text.  The answer is an Integer, a String, or the null handle
// (only Q_NthField gives one).  False for a name the model does not know:
// a method the plug-ins register needs its definition here too.
bool Call(const std::string &name, const std::vector<host::Value> &args, host::Value *answer);

// The methods one by one.  Texts are plain bytes.
int32_t InStrB(int32_t start, const std::string &source, const std::string &find);
int32_t InStrComp(int32_t start, const std::string &source, const std::string &find);
int32_t InStr(int32_t start, const std::string &source, const std::string &find);
int32_t InBackStrB(int32_t start, const std::string &source, const std::string &find);
int32_t InBackStrComp(int32_t start, const std::string &source, const std::string &find);
int32_t InBackStr(int32_t start, const std::string &source, const std::string &find);
std::string Mid(const std::string &source, int32_t start, int32_t length);
std::string Replace(const std::string &source, const std::string &old, const std::string &with);
std::string ReplaceAll(const std::string &source, const std::string &old, const std::string &with);
int32_t StrComp(const std::string &a, const std::string &b, int32_t mode);
int32_t ToByteLength(const std::string &source, int32_t length);
int32_t ToWordLength(const std::string &source, int32_t length);

host::Value NthField(const std::string &source, const std::string &separator, int32_t field);
int32_t CountFields(const std::string &source, const std::string &separator);
int32_t FieldTop(const std::string &source, const std::string &separator, int32_t point);
int32_t NthFieldTop(const std::string &source, const std::string &separator, int32_t field);
int32_t FieldNumber(const std::string &source, const std::string &separator, int32_t point);
std::string InsertField(const std::string &source, const std::string &separator, int32_t field,
                        const std::string &value);
std::string RemoveField(const std::string &source, const std::string &separator, int32_t field);
std::string ChangeField(const std::string &source, const std::string &separator, int32_t field,
                        const std::string &value);

// The byte count of what Q_InsertField / Q_ChangeField would build (before
// the 2^31 - 1 rule), without building it: lets a caller keep away from
// answers of gigabytes.
enum class Edit { kInsert, kChange };
int64_t EditedFieldSize(const std::string &source, const std::string &separator, int32_t field,
                        const std::string &value, Edit edit);

// The characters of a text: one for each character start, a lone lead byte
// at the end included.
int64_t CountChars(const std::string &text);

}  // namespace model

#endif
