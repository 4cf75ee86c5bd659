// The two-way matcher on its own, against naive oracles: the two maximal
// suffixes and the critical factorization that split the pattern, then the
// matcher itself on every short pattern in every short text over {a, b},
// on longer patterns of each shape the split can take, and on random text
// through a folding view; each read forward and mirrored, as the backward
// searches read, and under acceptance rules that turn occurrences down.
#include "sjis/search/two_way.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "sjis/search/kind.h"
#include "tests/support/bytes.h"

namespace {

constexpr Direction kForward = Direction::kForward, kBackward = Direction::kBackward;

// Every string over `alphabet` of 1 to maxLength bytes, shortest first.
std::vector<std::string> AllStrings(const std::string &alphabet, size_t maxLength) {
  std::vector<std::string> all, last = {""};
  for (size_t length = 1; length <= maxLength; length++) {
    std::vector<std::string> next;
    for (const std::string &s : last)
      for (char c : alphabet) next.push_back(s + c);
    all.insert(all.end(), next.begin(), next.end());
    last = next;
  }
  return all;
}

// The local period of x at s (0 <= s < x.size()): the smallest r >= 1 such
// that x[i] == x[i + r] wherever i < s <= i + r, both inside x.  It is never
// more than the period of x, and a critical factorization is a split at
// which it is as much.
size_t LocalPeriod(const std::string &x, size_t s) {
  for (size_t r = 1;; r++) {
    bool fits = true;
    for (size_t i = s >= r ? s - r : 0; i < s && i + r < x.size() && fits; i++)
      fits = x[i] == x[i + r];
    if (fits) return r;
  }
}

size_t Period(const std::string &s) {
  for (size_t p = 1;; p++) {
    bool fits = true;
    for (size_t i = 0; i + p < s.size() && fits; i++) fits = s[i] == s[i + p];
    if (fits) return p;
  }
}

// Where the greatest suffix of x begins, in the lexicographic order of the
// bytes (of their reverse with kReversedOrder), a proper prefix coming first.
size_t GreatestSuffix(const std::string &x, SuffixOrder order) {
  const bool reversed = order == SuffixOrder::kReversedOrder;
  size_t best = 0;
  for (size_t s = 1; s < x.size(); s++) {
    const std::string a = x.substr(s), b = x.substr(best);
    bool greater = false;
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) i++;
    if (i < a.size() && i < b.size())
      greater = reversed ? a[i] < b[i] : b[i] < a[i];
    else
      greater = i < a.size();
    if (greater) best = s;
  }
  return best;
}

struct Pattern {
  const std::string &s;
  unsigned char operator()(int64_t i) const { return static_cast<unsigned char>(s[i]); }
};

TEST(TwoWay, MaximalSuffixUnderEitherOrder) {
  for (const std::string &x : AllStrings("abc", 8)) {
    const int64_t m = static_cast<int64_t>(x.size());
    for (SuffixOrder order : {SuffixOrder::kByteOrder, SuffixOrder::kReversedOrder}) {
      const char *named = order == SuffixOrder::kReversedOrder ? " reversed" : "";
      int64_t period = 0;
      const int64_t before = MaximalSuffix(Pattern{x}, m, order, &period);
      const size_t want = GreatestSuffix(x, order);
      ASSERT_EQ(before + 1, static_cast<int64_t>(want)) << x << named;
      ASSERT_EQ(period, static_cast<int64_t>(Period(x.substr(want)))) << x << named;
    }
  }
}

// The split that the matcher relies on: the right part is not empty, the
// local period at the split is the period of the whole pattern (so a window
// can move by it without passing an occurrence), and *period is the period
// of the right part.
TEST(TwoWay, FactorizationIsCritical) {
  for (const std::string &x : AllStrings("abc", 8)) {
    int64_t period = 0;
    const int64_t suffix =
        CriticalFactorization(Pattern{x}, static_cast<int64_t>(x.size()), &period);
    ASSERT_GE(suffix, 0) << x;
    ASSERT_LT(suffix, static_cast<int64_t>(x.size())) << x;
    const size_t split = static_cast<size_t>(suffix);
    ASSERT_EQ(LocalPeriod(x, split), Period(x)) << x << " split at " << suffix;
    ASSERT_EQ(period, static_cast<int64_t>(Period(x.substr(split)))) << x << " split at " << suffix;
  }
}

// How the matcher sees a text or a pattern: its bytes as they are, or
// folded, the letters a-z taken as A-Z except right after a '^', which
// stands for a lead byte.  So a byte of the folded view depends on the byte
// before it, as in the folded searches' view of Shift_JIS text.
enum class View { kBytes, kFolded };

unsigned char Seen(View view, const std::string &s, size_t p) {
  const unsigned char b = static_cast<unsigned char>(s[p]);
  const bool letter = b >= 'a' && b <= 'z';
  if (view == View::kFolded && letter && (p == 0 || s[p - 1] != '^')) return b - 'a' + 'A';
  return b;
}

// An accessor as the searches pass them: byte j of the view of s, counted
// from its first byte forward and from its last byte backward.  Counts the
// reads and notes any outside s.
struct Reader {
  const std::string &s;
  View view;
  Direction direction;
  mutable int64_t reads = 0;
  mutable bool outside = false;
  unsigned char operator()(int64_t j) const {
    const int64_t n = static_cast<int64_t>(s.size());
    reads++;
    if (j < 0 || j >= n) {
      outside = true;
      return 0;
    }
    return Seen(view, s, static_cast<size_t>(direction == kForward ? j : n - 1 - j));
  }
};

// Which occurrences the caller takes, by their offset in the text (the
// first byte of the window, in either direction).
enum class Rule { kEvery, kEvenOffsets, kNone };
constexpr const char *kRuleNames[] = {"every occurrence", "even offsets", "no occurrence"};

bool Takes(Rule rule, int64_t offset) {
  return rule == Rule::kEvery || (rule == Rule::kEvenOffsets && offset % 2 == 0);
}

// The offset in the text of the window at index j of the view, as the
// searches turn the matcher's answer into an address.
int64_t Offset(Direction direction, int64_t j, int64_t n, int64_t m) {
  return direction == kForward ? j : n - m - j;
}

struct Outcome {
  int64_t found = -1;          // offset in the text, -1 for none
  std::vector<int64_t> asked;  // offsets that accept was asked about, in order
};

// The occurrences of the pattern's view in the text's view, in the
// direction's order: every window compared.
std::vector<int64_t> NaiveOccurrences(const std::string &text, const std::string &pattern,
                                      View view, Direction direction) {
  std::vector<int64_t> all;
  const int64_t n = static_cast<int64_t>(text.size()), m = static_cast<int64_t>(pattern.size());
  for (int64_t j = 0; j <= n - m; j++) {
    const int64_t at = Offset(direction, j, n, m);
    bool same = true;
    for (int64_t i = 0; i < m && same; i++)
      same = Seen(view, text, static_cast<size_t>(at + i)) == Seen(view, pattern, i);
    if (same) all.push_back(at);
  }
  return all;
}

// What the caller of the matcher must see: accept asked about every
// occurrence in order up to the first that it takes.
Outcome Expected(const std::vector<int64_t> &occurrences, Rule rule) {
  Outcome want;
  for (int64_t at : occurrences) {
    want.asked.push_back(at);
    if (Takes(rule, at)) {
      want.found = at;
      break;
    }
  }
  return want;
}

std::string Offsets(const std::vector<int64_t> &offsets) {
  std::string out;
  for (int64_t at : offsets) out += (out.empty() ? "" : " ") + std::to_string(at);
  return "{" + out + "}";
}

// TwoWayFind on the view of the text and pattern against the naive scan,
// under each rule: the window found, the occurrences accept was asked
// about (every one before the window found, none else, in the direction's
// order), no read outside either string, and at most 2n - m text reads.
::testing::AssertionResult AgreesWithTheNaiveScan(const std::string &text,
                                                  const std::string &pattern, View view,
                                                  Direction direction) {
  const int64_t n = static_cast<int64_t>(text.size()), m = static_cast<int64_t>(pattern.size());
  const std::vector<int64_t> occurrences = NaiveOccurrences(text, pattern, view, direction);
  for (Rule rule : {Rule::kEvery, Rule::kEvenOffsets, Rule::kNone}) {
    Reader t = {text, view, direction}, x = {pattern, view, direction};
    Outcome got;
    auto accept = [&](int64_t j) {
      const int64_t at = Offset(direction, j, n, m);
      got.asked.push_back(at);
      return Takes(rule, at);
    };
    const int64_t j = TwoWayFind(t, n, x, m, accept);
    got.found = j < 0 ? -1 : Offset(direction, j, n, m);
    const Outcome want = Expected(occurrences, rule);
    std::string fault;
    if (got.found != want.found)
      fault = "found " + std::to_string(got.found) + ", not " + std::to_string(want.found);
    else if (got.asked != want.asked)
      fault = "asked about " + Offsets(got.asked) + ", not " + Offsets(want.asked);
    else if (t.outside || x.outside)
      fault = std::string("read outside the ") + (t.outside ? "text" : "pattern");
    else if (t.reads > (n < m ? 0 : 2 * n - m))
      fault = std::to_string(t.reads) + " text reads";
    if (!fault.empty())
      return ::testing::AssertionFailure()
             << Hex(pattern) << " in " << Hex(text)
             << (direction == kForward ? ", forward" : ", backward")
             << (view == View::kFolded ? ", folded" : "") << ", accepting "
             << kRuleNames[static_cast<int>(rule)] << ": " << fault;
  }
  return ::testing::AssertionSuccess();
}

// Every pattern of 1 to 8 bytes over {a, b} in every text of 0 to 9:
// all the periods and factorizations that two letters allow, with
// occurrences and near misses at every offset, the first window and the
// last included.
TEST(TwoWay, EveryShortPatternInEveryShortText) {
  std::vector<std::string> texts = AllStrings("ab", 9);
  texts.push_back("");
  for (const std::string &pattern : AllStrings("ab", 8))
    for (const std::string &text : texts)
      for (Direction direction : {kForward, kBackward})
        ASSERT_TRUE(AgreesWithTheNaiveScan(text, pattern, View::kBytes, direction));
}

std::string Repeat(const std::string &unit, size_t n) {
  std::string text;
  while (text.size() < n) text += unit;
  text.resize(n);
  return text;
}

// Patterns of every shape the split can take, longer than the ones above,
// each in texts made of itself and of its own period: alone (the first
// window is the last), at the first and at the last window, twice, and
// with each of its bytes changed in turn at the first and at the last
// window (so a first window that differs in its first byte only, either
// way round); each text also with its letters' case changed here and there,
// through the folding view.
TEST(TwoWay, PatternsOfEveryShape) {
  // clang-format off
  const std::string shapes[] = {
      "a",
      "aaaaaaaaaaaa",                // period 1, nothing left of the split
      "abababababab",                // period 2
      "abcabcabcab",                 // period 3, cut short
      "abcdefghij",                  // the period is the whole length
      "abababababababac",            // a repeating prefix, broken at the last byte
      "aaaaaaaaaaaaaaab",
      "baaaaaaaaaaaaaaa",            // broken at the first byte
      "aab", "aba", "baa", "abb", "bab", "bba",
      "abaab",                       // the two maximal suffixes differ, the reversed one later
      "abbbbbba",                    // the byte order's one later
      "zyxwvzyxwvzyxw",
      "abcabdabcabdabcabc",          // locally period 3, as a whole 13: the larger shift
      "abaababaabaab",
      Repeat("abcab", 200) + "c",    // a long repeating prefix, broken near the end
      "c" + Repeat("ab", 150),
      Repeat("aab", 100),
  };
  // clang-format on
  std::mt19937 rng(19);
  for (const std::string &x : shapes) {
    const size_t m = x.size();
    const std::string fill = Repeat(x.substr(0, Period(x)), 2 * m + 5);
    std::vector<std::string> texts = {x, x + fill, fill + x, fill + x + fill, x + x};
    for (size_t i = 0; i < m; i++) {
      std::string changed = x;
      changed[i] = changed[i] == 'a' ? 'b' : 'a';
      texts.push_back(changed + fill);
      texts.push_back(fill + changed);
      texts.push_back(changed + x);
    }
    for (const std::string &text : texts) {
      std::string cased = text;
      for (char &c : cased)
        if (rng() % 3 == 0) c = static_cast<char>(c - 'a' + 'A');
      for (Direction direction : {kForward, kBackward}) {
        ASSERT_TRUE(AgreesWithTheNaiveScan(text, x, View::kBytes, direction));
        ASSERT_TRUE(AgreesWithTheNaiveScan(cased, x, View::kFolded, direction));
      }
    }
  }
}

// Random texts over letters in both cases and the '^' that keeps the next
// letter from folding, through the folding view: patterns cut from the text
// (its case changed at random), altered in one byte, or random; and
// periodic texts with a few bytes changed, where many windows agree for
// most of their length.
TEST(TwoWay, FoldedViewOnRandomText) {
  const std::string alphabet = "aAbB^";
  std::mt19937 rng(2019);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  auto letter = [&] { return alphabet[pick(alphabet.size())]; };
  for (int round = 0; round < 4000; round++) {
    std::string text;
    if (pick(2)) {
      for (size_t i = 0, n = pick(40); i < n; i++) text += letter();
    } else {
      std::string unit;
      for (size_t i = 0, u = 1 + pick(4); i < u; i++) unit += letter();
      text = Repeat(unit, 20 + pick(200));
      for (size_t i = 0, changes = pick(3); i < changes; i++) text[pick(text.size())] = letter();
    }
    std::string pattern;
    if (!text.empty() && pick(4) != 0) {
      const size_t at = pick(text.size());
      pattern = text.substr(at, 1 + pick(std::min<size_t>(text.size() - at, 30)));
      for (char &c : pattern)
        if (pick(3) == 0 && c != '^') c = static_cast<char>(c ^ 0x20);
      if (pick(3) == 0) pattern[pick(pattern.size())] = letter();
    } else {
      for (size_t i = 0, m = 1 + pick(6); i < m; i++) pattern += letter();
    }
    for (Direction direction : {kForward, kBackward})
      ASSERT_TRUE(AgreesWithTheNaiveScan(text, pattern, View::kFolded, direction));
  }
}

}  // namespace
