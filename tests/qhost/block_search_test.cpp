// The block search of --filter (block_search.h), tested directly against a
// search of every offset: exact keys by their bytes, folded keys by their
// bytes with every byte folded, on random text of the bytes where a search
// could go wrong (letters in both cases, lead bytes, 0x5C, LF, CR), from
// every start.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "sjis/chars/model.h"
#include "tools/qhost/modes/block_search.h"

namespace {

// The first offset at or after `from` where the key's bytes are, folded
// throughout when `folded`, comparing the first `most` bytes; n for none.
size_t Naive(const std::string &text, size_t from, const std::string &key, bool folded,
             size_t most) {
  const size_t compared = key.size() < most ? key.size() : most;
  for (size_t at = from; at + key.size() <= text.size(); at++) {
    size_t same = 0;
    while (same < compared) {
      unsigned char a = static_cast<unsigned char>(text[at + same]),
                    b = static_cast<unsigned char>(key[same]);
      if (folded ? FoldAscii(a) != FoldAscii(b) : a != b) break;
      same++;
    }
    if (same == compared) return at;
  }
  return text.size();
}

TEST(QhostBlockSearch, FindsTheFirstByteMatchFromEveryStart) {
  std::mt19937 random(20270103);
  const char alphabet[] = {'a', 'A', 'b', 'B', '\x82', '\x5C', '\n', '\r', '\xA0'};
  for (int round = 0; round < 300; round++) {
    std::string text(random() % 600, ' ');
    for (char &c : text) c = alphabet[random() % sizeof alphabet];
    // Keys of one to six bytes, and some longer than the folded search
    // compares (BlockSearch::kCompared).
    const size_t m =
        round % 10 == 9 ? qhost::BlockSearch::kCompared + random() % 8 : 1 + random() % 6;
    std::string key(m, ' ');
    for (char &c : key) c = alphabet[random() % 6];
    if (round % 10 == 9 && text.size() > m) text.replace(random() % (text.size() - m), m, key);
    const bool folded = round % 2 == 0;
    const qhost::BlockSearch search(key, folded);
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    for (size_t from = 0; from <= text.size(); from++) {
      const size_t found = search.Next(bytes, from, text.size());
      const size_t most = folded ? qhost::BlockSearch::kCompared : key.size();
      EXPECT_EQ(found, Naive(text, from, key, folded, most))
          << "round " << round << " from " << from << (folded ? " folded" : " exact");
      if (found != Naive(text, from, key, folded, most)) break;
    }
  }
}

}  // namespace
