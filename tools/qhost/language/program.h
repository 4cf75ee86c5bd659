// An expression made ready once and then run: once for -e, a script's line
// or the prompt, once for each line in the line mode (--each, --filter), so
// that every mode has the one language, with the same checks and messages.
// Before it runs, its methods are found, its arguments checked against their
// declarations (checks.h), its literals made host strings and its steps laid
// out in the order of evaluation (innermost first, left to right), so that a
// run neither parses, checks nor converts, and allocates nothing of its own:
// the only allocations of a run are the plug-ins' and the host strings they
// build.
//
// The checks are made on the types the declarations give, before anything
// runs; the first fault from the left is reported.  In a join a null String
// is the empty text, as the host reads a null handle, so that a line that
// lacks a field still gets its answer, and `Nil + "x"` is "x" in every mode.
//
// The operators give BASIC's Integers: a comparison -1 when it holds and 0
// when it does not; And, Or, Xor and Not work bit by bit on 32-bit
// Integers, as BASIC's do, so that on comparisons they are the logic of
// true and false, and Not 1 is -2 (every bit but the last), which is not 0:
// Not is the negation of a comparison, not of any nonzero number.  Every
// value of these is defined for every 32-bit operand; nothing wraps or
// overflows.  Integers compare as numbers; Strings by their bytes, as
// Q_StrComp(a, b, 0) orders them: the first byte that differs decides, each
// read as a signed 8-bit number (so the bytes from 0x80 up, lead bytes among
// them, sort before ASCII), and else the shorter String sorts first; Nil is
// the empty String.  An Integer and a String are never compared: that is a
// fault of the check, as BASIC's compiler refuses it.  Every operand is
// evaluated, left to right; the operators do not stop early.
#ifndef TOOLS_QHOST_LANGUAGE_PROGRAM_H
#define TOOLS_QHOST_LANGUAGE_PROGRAM_H

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "tools/qhost/language/catalog.h"
#include "tools/qhost/language/checks.h"
#include "tools/qhost/language/parser.h"

namespace qhost {

// The names the line mode binds for each line, by their index in
// LineVariables() (Expr::variable): the line's bytes and its number.
enum LineVariable : size_t { kLineText, kLineNumber };
const std::vector<std::string> &LineVariables();  // "line", "n"

// Whether line and n have values: only in the line mode.
enum class Bindings { kNone, kLine };

// What a run gave: an Integer, a String's bytes (text null for the null
// String), or nothing (kNone: a method declared without result).
struct Answer {
  host::Type type = host::Type::kInteger;
  int32_t integer = 0;
  const unsigned char *text = nullptr;
  size_t length = 0;
};

class Program {
 public:
  // Without an arena the Strings that a run's calls build are the Host's,
  // each released as soon as it is used (the answer at the next run).  With
  // one, the running thread's (host/string_arena.h, Host::SetThreadArena),
  // they are the arena's, and nothing is released in a run: the caller
  // clears the arena after each run, once it has used the answer.
  explicit Program(host::Host &host, host::StringArena *arena = nullptr);
  ~Program();  // releases the literals and the last answer

  // With an arena: the answer, when the expression's last call builds it,
  // is made where `place` says (StringArena::PlaceNext), for a caller that
  // writes it out from there.
  void PlaceAnswer(host::StringArena::Place place) { place_ = place; }
  Program(const Program &) = delete;
  Program &operator=(const Program &) = delete;

  // Makes `expr` (parsed with LineVariables()) ready to run.  False with the
  // error of its leftmost fault: an unknown method, arguments that do not
  // fit a declaration, a text without a CP932 form, an Integer joined, an
  // Integer compared with a String, a String or Nil in And, Or, Xor or Not,
  // a method without result inside another expression, line or n without
  // Bindings::kLine.
  bool Compile(const Catalog &catalog, const Expr &expr, Bindings bindings, EvalError *error);

  // Parses `text` (ParseLine, with line and n) and compiles it: kEmpty for a
  // blank or comment line, kError with the error (a syntax error's too), or
  // kExpression with `*end` past the expression, before any comment.
  LineKind Prepare(const Catalog &catalog, const std::string &text, Bindings bindings, size_t *end,
                   EvalError *error);

  // Of every answer: Integer, String, or kNone for a call of a method
  // without result.
  host::Type type() const { return type_; }
  bool usesNumber() const { return !numberSlots_.empty(); }
  // Whether a run can fail: the expression holds a join.
  bool canFail() const { return joins_.size() > 0; }

  // Whether the answer is 0 for every line that does not hold `key`: the
  // expression is a call of one of the six searches (Q_InStr, Q_InStrB,
  // Q_InStrComp and their Q_InBack forms) with `line` as its source and a
  // literal of a byte or more as its find, so that any other answer means
  // the find was found in the line; or such a call compared with an Integer
  // constant by a comparison that does not hold when the call gives 0
  // (`> 0`, `<> 0`, `>= 1`, `0 <`, but not `= 0`).  `*folded` when the
  // search ignores the case of ASCII letters.  False for every other
  // expression.
  bool SearchesLine(std::string *key, bool *folded) const;

  // Runs with `line` and `n` bound (ignored without Bindings::kLine).  The
  // answer is valid until the next run.
  // False only when a join would be longer than a host string holds
  // (2^31 - 1 bytes).
  bool Run(HostString line, int32_t n, Answer *answer);

 private:
  // Every value is a slot, laid out at compile time: slot 0 holds the
  // answer, and each call or join has its arguments in consecutive slots.
  // A literal's slot is filled once; the slots of line and n are set at the
  // start of each run; a call's or join's value is written into the slot of
  // the argument it is, by its step.
  struct Step {
    enum Op { kCall, kJoin, kCompareIntegers, kCompareStrings, kLogic, kNot } op;
    const host::Method *method = nullptr;  // kCall
    size_t first = 0, count = 0;           // kCall, kJoin: its arguments: slots_[first,
                                           // first + count); otherwise the left (or only)
                                           // operand's slot
    size_t second = 0;                     // kCompare*, kLogic: the right operand's slot
    Operator oper = Operator::kEqual;      // kCompare*, kLogic
    size_t into = 0;                       // the slot its value goes to
    size_t join = 0;                       // kJoin: its buffer in joins_
    bool takesBuilt = false;               // an argument is a String that a call builds
  };
  struct Joined;  // the buffer a join writes, reused from line to line
  enum class Kind { kInteger, kString, kNil, kNone };

  bool Emit(const Catalog &catalog, const Expr &expr, Bindings bindings, size_t into, Kind *kind,
            EvalError *error);
  bool EmitChain(const Catalog &catalog, const Expr &expr, Bindings bindings, size_t into,
                 EvalError *error);
  void Operate(const Step &step);        // a comparison, And, Or, Xor or Not
  static host::Value Sample(Kind kind);  // a value of the kind, for checks and messages
  size_t Slots(size_t count);            // `count` new slots; the first one's index
  bool TakesBuilt(const Step &step) const;
  bool IsConstant(size_t slot) const;  // a literal's: no step and no binding sets it
  bool Join(const Step &step);
  void Release(size_t from, size_t to);  // the strings that calls built among slots_[from, to)

  host::Host &host_;
  std::vector<Step> steps_;  // innermost first, left to right
  std::vector<host::Argument> slots_;
  // Per slot: it takes a String that a call builds, released once used (the
  // answer's at the next run) and then null.
  std::vector<unsigned char> built_;
  std::vector<size_t> lineSlots_, numberSlots_;
  std::vector<HostString> literals_;
  std::vector<std::unique_ptr<Joined>> joins_;
  host::Type type_ = host::Type::kInteger;
  host::StringArena *const arena_;
  host::StringArena::Place place_{nullptr, nullptr};
};

}  // namespace qhost

#endif
