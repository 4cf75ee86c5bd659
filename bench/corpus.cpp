/*
 * Supplies the benchmark texts and cuts from them needles that do not occur there. Corpus and
 * RecordLines fill a static on first use and hand out references to it, while needles and planted
 * texts are fresh copies. A needle maker reports through *at where its bytes came from, and
 * Planted can write the needle back at that offset to make it occur.
 */
#include "bench/corpus.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

static std::string StandIn() {
  // Dictionary-like lines: a word in two-byte characters, its reading, and
  // glosses divided by '/'.
  const std::string line =
      "\x93\xfa\x96\x7b\x8c\xea [\x82\xc9\x82\xd9\x82\xf1\x82\xb2] /(n) Japanese language/"
      "Japanese/\n";
  // Whole lines are added until the size reaches 1 MiB, so the text ends with a line end.
  std::string text;
  while (text.size() < (1u << 20)) text += line;
  return text;
}

static std::string ReadFile(const char *path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // Tests the file stream, which a failed open has marked. An empty file marks only `bytes` as
  // failed, so it comes back as an empty string.
  if (!in) {
    fprintf(stderr, "cannot read %s\n", path);
    exit(2);
  }
  return bytes.str();
}

const std::string &Corpus() {
  static const std::string text = [] {
    const char *path = getenv("QP_CORPUS");
    return path && *path ? ReadFile(path) : StandIn();
  }();
  return text;
}

const std::vector<std::string> &RecordLines() {
  static const std::vector<std::string> lines = [] {
    const char *path = getenv("QP_RECORDS");
    const std::string text = path && *path ? ReadFile(path) : Corpus();
    std::vector<std::string> split;
    // Empty lines are kept, but a final line end adds none: "a\n\nb\n" gives "a", "" and "b".
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      split.push_back(text.substr(at, end - at));
    }
    return split;
  }();
  return lines;
}

std::string AbsentNeedle(size_t m, size_t offset, size_t *at) {
  const std::string &text = Corpus();
  // Moves on to the line after the one holding offset. A line end is never a second byte, so the
  // byte after it begins a character. Offset 0 of the corpus serves when no later line leaves room
  // for m bytes.
  size_t line = text.find('\n', offset < text.size() ? offset : 0);
  *at = line == std::string::npos || line + 1 + m > text.size() ? 0 : line + 1;
  std::string needle = text.substr(*at, m);
  needle[m / 2] = kAbsentByte;
  return needle;
}

// The needle with byte i replaced by the commonest byte of the corpus that
// leaves it absent (kAbsentByte where every byte the corpus holds makes it
// occur).
static std::string AbsentByCommonByte(std::string needle, size_t i) {
  const std::string &text = Corpus();
  size_t counts[256] = {};
  for (unsigned char c : text) counts[c]++;
  std::vector<int> bytes;
  for (int b = 0; b < 256; b++)
    if (counts[b] > 0) bytes.push_back(b);
  // Commonest first, so the first byte that makes the needle absent is the answer. The byte that
  // stood there originally is turned down like any other that makes the needle occur.
  std::sort(bytes.begin(), bytes.end(), [&](int a, int b) { return counts[a] > counts[b]; });
  for (int b : bytes) {
    needle[i] = static_cast<char>(b);
    if (!memmem(text.data(), text.size(), needle.data(), needle.size())) return needle;
  }
  needle[i] = kAbsentByte;
  return needle;
}

std::string CommonAbsentNeedle(size_t m, size_t offset, size_t *at) {
  return AbsentByCommonByte(AbsentNeedle(m, offset, at), m / 2);
}

std::string FrequentAbsentNeedle(size_t m, size_t offset, size_t *at) {
  const std::string &text = Corpus();
  size_t counts[256] = {}, after[256] = {};
  for (unsigned char c : text) counts[c]++;
  const char first = static_cast<char>(std::max_element(counts, counts + 256) - counts);
  for (size_t i = 0; i + 1 < text.size(); i++)
    if (text[i] == first) after[static_cast<unsigned char>(text[i + 1])]++;
  const char pair[2] = {first, static_cast<char>(std::max_element(after, after + 256) - after)};
  const char *found =
      static_cast<const char *>(memmem(text.data() + offset, text.size() - offset, pair, 2));
  // Falls back to the first such pair in the whole corpus when none follows offset or fewer than m
  // bytes remain after it.
  if (!found || static_cast<size_t>(found - text.data()) + m > text.size())
    found = static_cast<const char *>(memmem(text.data(), text.size(), pair, 2));
  *at = static_cast<size_t>(found - text.data());
  // Bytes 0 and 1 are the frequent pair and must survive, so m = 3 changes byte 2 rather than byte
  // 1, and m = 8 changes byte 4.
  return AbsentByCommonByte(text.substr(*at, m), m / 2 > 2 ? m / 2 : 2);
}

std::string Planted(const std::string &needle, size_t at) {
  std::string text = Corpus();
  // As many bytes go as come in, so the size and all other offsets stay the same.
  text.replace(at, needle.size(), needle);
  return text;
}

std::string LeadRun(size_t n) {
  std::string run(n, '\x88');
  // An odd n ends in a lone 88, half a character: n = 5 gives 88 9F 88 9F 88.
  for (size_t i = 1; i < n; i += 2) run[i] = '\x9F';
  return run;
}
