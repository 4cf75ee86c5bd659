// The engine's tuning thresholds, in one place: each value with its unit,
// what it decides, and the benchmark rows (bench/, docs/performance.md)
// that show it.  None of them changes an answer; each only picks one of
// two ways to the same answer, and the tests cover both sides of every one.
// Two thresholds outside the engine follow the same form where their code
// is, as the frame and the methods know nothing of this header:
// kLocalResultBytes (frame/result_buffer.h) and kProportionalGrowthFrom
// (strings/q_replace.cpp).
//
// Constants only, with no include of the engine: the vector units include
// it inside their namespaces (sjis/units/walks.h).
#ifndef SJIS_TUNING_H
#define SJIS_TUNING_H

#include <stdint.h>

// Bytes.  A walk over a region this long or longer (counting or skipping
// characters, a start taken from the end, the field walk of a one-byte
// separator), a stretch of the window filter and a comparison's block skip
// go through the chosen unit's table (sjis/units/choice.h); a shorter one
// stays in the baseline's inline code, which a call through the table
// would cost more than it saves.  Rows: the Record/ rows (dictionary lines
// of some 70 bytes, all below it) and the Walk/, long-text search and
// Q_StrComp/ rows (64 MiB, all above it).
constexpr int32_t kLongWalk = 256;

// Bytes.  The two-stream walks over a region this long or longer, which
// comes from memory rather than a cache, ask for the bytes kPrefetchAhead
// bytes past each block they take: they take their bytes faster than the
// processor's own prefetching brings them.  Below it (the counting
// searches' chunks of kCountChunk, counted from the cache right after
// their search) the requests would only cost.  Rows: Walk/Q_ToWordLength
// and Walk/Q_CountFields/slash (64 MiB, asking ahead) against
// Walk/Q_InStrComp/end (its chunks' counts not asking).
constexpr uint32_t kPrefetchFrom = 1 << 20;
constexpr int64_t kPrefetchAhead = 4096;

// Bytes.  A region this long or longer is counted as two streams side by
// side (its halves, split at a character start), so that the two chains
// of carries from block to block overlap; a shorter one as one stream,
// whose set-up costs less.  Rows: Walk/Q_ToWordLength (two streams),
// Record/Q_ToWordLength/half (one).
constexpr uint32_t kTwoStreamBytes = 1024;

// Vector bytes.  A unit whose widest vector holds this many bytes or more
// (the AVX2 unit) inlines the walk back over a long run of lead bytes
// (LeadRunStartByBlocks, sjis/chars/boundaries.h) into its walks, its only
// callers there; a narrower one (SSE2, NEON, the plain code) keeps it out
// of line, as such runs are rare and its many callers' loops stay small.
// Inlined, the AVX2 unit's key counts ran 4 to 9 % faster.  Rows:
// Walk/Q_CountFields/ and Walk/Q_NthFieldTop/slash (on the 1 MiB corpus).
constexpr int kInlineRunWalkFrom = 32;

// Characters.  A skip of this many characters or more takes whole 64-byte
// blocks and finds its end in the last one's mask; a shorter one steps a
// character at a time.  With a vector unit the mask of a block costs a few
// instructions, so it pays from 16 characters on; the plain mask tests the
// 64 bytes one by one, so there it pays only for a skip that passes a
// whole block (a block holds at least 32 characters).  Rows:
// Record/Q_Mid/3-8 and Record/Q_ToByteLength/20.
constexpr int32_t kVectorBlockWalkFrom = 16;
constexpr int32_t kPlainBlockWalkFrom = 32;

// Characters.  A skip of at least this many characters over a long region
// counts them in rounds at the count's speed (the k characters wanted
// begin in the k bytes ahead and beyond, so those bytes are all passed);
// the last fewer than kSkipRound are skipped block by block.  Rows:
// Walk/Q_Mid/last and Walk/Q_ToByteLength.
constexpr int32_t kSkipRound = 4096;

// Characters.  From this many characters on, a start taken from the end
// of a long region is found by counting rounds from below rather than by
// walking back a character at a time.  Row: Walk/Q_InBackStrComp/first
// (the start of the whole text, taken from its end).
constexpr int32_t kBackRound = 32;

// Window starts.  A character search that reports a position searches a
// region longer than this in chunks of at least this many window starts
// (and 64 m), counting each chunk's characters right after its search,
// while the chunk is in the second-level cache; counted from that cache
// the characters cost as much as from memory, so a smaller chunk gains
// nothing.  Rows: Walk/Q_InStrComp/end, Walk/Q_InStr/end and the
// backward Walk/Q_InBackStrComp/start, Walk/Q_InBackStr/start.
constexpr int32_t kCountChunk = 256 << 10;

// Bytes.  The field walk of a one-byte separator over a long region counts
// the occurrences chunk by chunk, chunks this long (one byte more when a
// chunk ends on a lead byte that begins a character), until the one that
// holds the occurrence it wants, which it then walks while the chunk is in
// the cache.  Rows: Walk/Q_NthFieldTop/slash, Walk/Q_FieldNumber/slash and
// Q_NthField/plugin/slash.
constexpr int32_t kPassChunk = 256 << 10;

// Compared bytes.  What handing on and testing a candidate costs a search
// besides the bytes it compares, counted toward the switch to two-way
// (sjis/search/scan.cpp): dense candidates that each fail at once go to
// two-way as well.  Set on 16 MiB of "abab..." with a pattern that differs
// near its start, a candidate every 2 bytes rejected after 3: 75 ms for
// Q_InStrB without the cost, 6 to 13 ms with it.  Rows: Worst/head/ and
// Worst/tail/.
constexpr int64_t kCandidateCost = 8;

// Compared bytes.  What a screen of the 64 windows after a candidate on a
// second byte costs toward the same switch: as much as two candidates, so
// that screens that keep finding candidates close by give way to two-way
// too.  Rows: Linear/leadrun/ (16 MiB of one run of lead bytes).
constexpr int64_t kScreenCost = 2 * kCandidateCost;

// Bytes.  A folded key of a pattern this long or shorter lives inside its
// ShiftTable (sjis/search/shift_table.h), so that preparing it asks the
// heap for nothing; a longer one is a heap copy.  Rows: the Record/ rows
// of the folded searches (Record/Q_InStr/slash, Record/Q_InBackStr/slash).
constexpr int32_t kInlineKeyBytes = 64;

#endif
