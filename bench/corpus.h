// The texts the benchmarks search: the CP932 corpus that bench/make-corpus
// writes (its path in QP_CORPUS), and inputs generated here.
#ifndef BENCH_CORPUS_H
#define BENCH_CORPUS_H

#include <stddef.h>

#include <string>
#include <vector>

// The corpus file's bytes, read once.  Without QP_CORPUS, a small stand-in
// of Shift_JIS-shaped lines (enough for a smoke run, not for figures).
const std::string &Corpus();

// The lines of the record file that bench/make-corpus writes with a size of
// 0 (the dictionary once, its path in QP_RECORDS), without their line ends;
// without QP_RECORDS, the lines of Corpus().  Read once.
const std::vector<std::string> &RecordLines();

// The byte that the corpus never holds (0x7F): a needle with it in the
// middle occurs nowhere until it is planted.
constexpr char kAbsentByte = 0x7F;

// m bytes of the corpus that begin a line near `offset`, with the middle
// byte (index m / 2) replaced by kAbsentByte, so that the needle occurs in
// the corpus nowhere, in any letter case.  *at is where those bytes begin
// (a character boundary).
std::string AbsentNeedle(size_t m, size_t offset, size_t *at);

// The same m bytes with the middle byte replaced by the commonest byte of
// the corpus that leaves the needle absent, so that every byte of it is
// one the text holds (for a filter that tests a few of its bytes, the
// needle is as hard to turn away as the text makes it).  kAbsentByte only
// where every byte the corpus holds makes it occur.
std::string CommonAbsentNeedle(size_t m, size_t offset, size_t *at);

// m >= 3 bytes of the corpus that begin with its commonest byte and the
// commonest byte after that one (found at or after `offset` where they
// can be), made absent as CommonAbsentNeedle makes its needle, by byte
// m / 2 (byte 2 when m < 6): a needle that a filter on its first bytes
// meets often, every byte of it one the text holds.  *at is where the
// bytes were taken from, which need not be a character boundary.
std::string FrequentAbsentNeedle(size_t m, size_t offset, size_t *at);

// The corpus with `needle` written over the bytes at `at`.
std::string Planted(const std::string &needle, size_t at);

// n bytes of the two-byte character 88 9F repeated: one run of lead-byte
// values, in which 9F 88 occurs at every odd offset.
std::string LeadRun(size_t n);

#endif
