// The cases at the 32-bit edges: host strings of 2^31 - 1 bytes and of the
// lengths just below, passed to the real plug-in files through the host
// stand-in.
//
// Every long text is zero bytes (a one-byte character, neither a lead byte
// nor a letter) with a case's own bytes written over its first and last
// bytes for the call, and zeroed again after it.  The texts come from
// Host::NewZeroString and so take memory only where they are written; each
// is made on first use and kept, shared by every case of the program.  A
// String answer is compared byte for byte with its expected pieces.
//
// These programs are registered only when QP_HUGE_TESTS is on (64-bit
// targets), one CTest test each, labelled `huge`, run alone.
#ifndef TESTS_SUPPORT_HUGE_TEST_H
#define TESTS_SUPPORT_HUGE_TEST_H

#include <string>
#include <vector>

#include "tests/support/plugin_test.h"

constexpr int32_t kMax = INT32_MAX;  // 2^31 - 1, the longest host string
constexpr int32_t kMin = INT32_MIN;

// One argument of a case: an Integer, a short String, or a long text.
struct Arg {
  enum Kind { kInt, kStr, kLong } kind;
  int32_t number;    // kInt: the value; kLong: the text's length
  std::string head;  // kStr: the bytes; kLong: written over its first bytes
  std::string tail;  // kLong: written over its last bytes
};
inline Arg Int(int32_t v) { return Arg{Arg::kInt, v, {}, {}}; }
inline Arg Str(std::string bytes) { return Arg{Arg::kStr, 0, std::move(bytes), {}}; }
// A text of `length` bytes: `head`, zero bytes, `tail`, in that order; and
// the most common one, with only its last bytes written.  Long arguments of
// one call are distinct texts, also when their lengths are equal.
inline Arg Long(int32_t length, std::string head = {}, std::string tail = {}) {
  return Arg{Arg::kLong, length, std::move(head), std::move(tail)};
}
inline Arg LongEnding(int32_t length, std::string tail) {
  return Long(length, {}, std::move(tail));
}

// A piece of an expected String answer: `count` copies of `byte`, or the
// bytes of `literal`.
struct Piece {
  int64_t count;
  unsigned char byte;
  std::string literal;
};
inline Piece Fill(int64_t count, unsigned char byte = 0) { return Piece{count, byte, {}}; }
inline Piece Lit(std::string bytes) { return Piece{0, 0, std::move(bytes)}; }
using Pieces = std::vector<Piece>;

// The bytes of a Long argument as pieces: what a method that gives its
// source unchanged must give.
Pieces BytesOf(const Arg &text);

// A case for failure messages: "Q_Mid(long 2147483647 ..'82', 1, -1)".
std::string Describe(const char *method, const std::vector<Arg> &args);

// A case whose answer is an Integer, and one whose answer is a String.
struct IntegerCase {
  const char *method;
  std::vector<Arg> args;
  int32_t want;
};
struct StringCase {
  const char *method;
  std::vector<Arg> args;
  Pieces want;
};

class HugeTest : public PluginTest {
 protected:
  static void TearDownTestSuite();

  static void Expect(const std::vector<IntegerCase> &cases);
  static void Expect(const std::vector<StringCase> &cases);

  static int32_t CallInteger(const char *method, const std::vector<Arg> &args);
  // Empty when the String answer holds exactly the expected bytes; else
  // where and how it differs.
  static std::string CallString(const char *method, const std::vector<Arg> &args,
                                const Pieces &want);
};

#endif
