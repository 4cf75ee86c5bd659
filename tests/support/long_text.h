// Shift_JIS-shaped text for the tests of the walks over long regions, the
// plain character walk they are held to, and the lengths and shapes at which
// the walks change course.
#ifndef TESTS_SUPPORT_LONG_TEXT_H
#define TESTS_SUPPORT_LONG_TEXT_H

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sjis/chars/model.h"

// Text for the walks: runs of lead-byte values (long ones too), ASCII with
// separators, two-byte characters whose second byte is a separator's value
// or a lead-byte value, and bytes of every value now and then.
inline std::string MakeText(std::mt19937 &rng, size_t n) {
  auto pick = [&](size_t k) { return static_cast<size_t>(rng() % k); };
  const unsigned char second[] = {0x40, 0x5C, 0x2F, 0x0A, 0x9F, 0xE0, 0xFC, 0x81, 0xA0};
  const char ascii[] = "abc/ \n,XYZ\\0";
  std::string text;
  while (text.size() < n) {
    switch (pick(5)) {
      case 0: {  // a run of lead bytes, 1 to 199 long, now and then thousands
        const size_t run = 1 + (pick(40) == 0 ? pick(6000) : pick(200));
        for (size_t i = 0; i < run; i++)
          text += static_cast<char>(pick(2) ? 0x81 + pick(0x1F) : 0xE0 + pick(0x1D));
        break;
      }
      case 1:
      case 2:
        for (size_t i = 1 + pick(80); i > 0; i--) text += ascii[pick(sizeof ascii - 1)];
        break;
      case 3:  // two-byte characters
        for (size_t i = 1 + pick(40); i > 0; i--) {
          text += static_cast<char>(0x82 + pick(8));
          text += static_cast<char>(second[pick(sizeof second)]);
        }
        break;
      default:
        for (size_t i = 1 + pick(8); i > 0; i--) text += static_cast<char>(pick(256));
    }
  }
  text.resize(n);
  return text;
}

// after[i]: the offset after i characters, by the plain character walk.
inline std::vector<int64_t> Walk(const std::string &text) {
  std::vector<int64_t> after{0};
  for (size_t p = 0; p < text.size();)
    after.push_back(static_cast<int64_t>(p += CharWidth(static_cast<unsigned char>(text[p]))));
  return after;
}

// The characters that begin before offset q.
inline int32_t CharsBefore(const std::vector<int64_t> &after, int64_t q) {
  return static_cast<int32_t>(std::lower_bound(after.begin(), after.end() - 1, q) - after.begin());
}

// The lengths at which the walks change course, and around them.
inline std::vector<int32_t> EdgeLengths(int32_t n) {
  std::vector<int32_t> lengths;
  for (int32_t edge : {16, 64, 128, 256, 1024, 4096, 8192, 65536, 262144, n - 64, n})
    for (int32_t d = -2; d <= 2; d++)
      if (edge + d >= 0 && edge + d <= n) lengths.push_back(edge + d);
  return lengths;
}

// A text for the walks' edges: `n` bytes of MakeText with, at each offset e
// of `edges`, one shape that a walk must take across an edge: the key on e
// or just before it, or on e as the second byte of a character begun by a
// lead byte at e - 1 (alone, or the last of an odd run), or after an even
// run of lead bytes, where it begins a character.  The byte before each
// shape is no lead byte, so that the shape means what it says whatever the
// random bytes before it.  A region cut at e then ends on a lone lead byte
// in the second-byte shapes.
enum class Shape { kKeyOn, kKeyBefore, kSecondByte, kOddRun, kEvenRun };
inline constexpr Shape kShapes[] = {Shape::kKeyOn, Shape::kKeyBefore, Shape::kSecondByte,
                                    Shape::kOddRun, Shape::kEvenRun};

inline std::string EdgeText(std::mt19937 &rng, size_t n, const std::vector<int32_t> &edges,
                            Shape shape, char key) {
  std::string text = MakeText(rng, n);
  for (int32_t edge : edges) {
    const size_t e = static_cast<size_t>(edge);
    std::string piece;
    switch (shape) {
      case Shape::kKeyOn: piece = std::string("x") + key; break;
      case Shape::kKeyBefore: piece = std::string("x") + key + "x"; break;
      case Shape::kSecondByte: piece = std::string("x\x82") + key; break;
      case Shape::kOddRun: piece = std::string("x\x88\x88\x88\x88\x88") + key; break;
      case Shape::kEvenRun: piece = std::string("x\x88\x88\x88\x88") + key; break;
    }
    // The shape's last key lands on e (just before it for kKeyBefore).
    const size_t at = e + 1 - piece.size();
    if (at < text.size() && at + piece.size() <= text.size()) text.replace(at, piece.size(), piece);
  }
  return text;
}

#endif
