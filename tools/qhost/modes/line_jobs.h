// The line mode's work on several cores (--jobs): the inputs cut into
// blocks of whole lines (io/input_blocks.h), handed out in input order to
// workers that answer them at once, and the answers written in input order,
// so that the output, n, every message and the exit status are those of one
// worker reading line after line.
//
// Each block gets its place in the input order when it is handed out.  A
// file's blocks are read with pread by their workers; a stream's (standard
// input, a pipe) by a reader thread of its own, or by the one worker.  A
// worker writes its answers into a block of output of its own; the worker
// of the first block not yet written (the block whose turn it is) writes
// straight to the output as it goes, and when it is done writes the blocks
// after it that are done too, in order, until it comes to one still being
// answered, whose worker then writes on.  So there is one writer at a time,
// and at a terminal the lines come as soon as their block's turn comes.  A
// worker whose block holds more output than kHeldBytes waits for its turn;
// no block is handed out more than 2 jobs places past the turn: the memory
// held stays near jobs times those bounds.
//
// What ends the run or an input is decided in input order: the first
// failing line of the input order wins (its block's output before it is
// written, then its message, and no block after it), a line too long or a
// failed read ends its input after its block (the next input is read), and
// a closed output ends the run quietly; workers leave the blocks that will
// not be written.  An input that is the output's own regular file
// (same_file.h) is not read, as grep refuses it; a file whose first bytes
// look like UTF-8 (looks_like_utf8.h) is read all the same, after a warning
// that comes before its first line's output.  When the programs use n, each block's lines are
// counted before it is answered, and it waits until the blocks before it are counted, so that it
// knows its first line's n.
#ifndef TOOLS_QHOST_MODES_LINE_JOBS_H
#define TOOLS_QHOST_MODES_LINE_JOBS_H

#include <stdint.h>
#include <stdio.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/qhost/io/block_writer.h"
#include "tools/qhost/io/input_blocks.h"
#include "tools/qhost/io/same_file.h"

namespace qhost {

struct JobsSetup {
  unsigned jobs = 1;  // the workers, at least 1
  BlockShape shape;
  bool countFirst = false;  // count each block's lines before it is answered (the programs use n)
  // n of the first line, and the first input's number of its first line (a
  // later input's is 1); its first bytes are taken for a file's start, and
  // judged for UTF-8, only when it is 1.
  uint64_t firstNumber = 1;
  // The messages about input files: one that cannot be read, one that is
  // the output, one that looks like UTF-8; off, they are left out, as grep
  // -s leaves them, and the status tells all the same.
  bool fileMessages = true;
  std::string label = "<stdin>";  // how messages name standard input
};

// A block handed to a worker, with its place.
struct Piece {
  uint64_t seq = 0;    // its place among all blocks, in input order
  size_t input = 0;    // its input's index
  Block block;         // its lines
  uint64_t first = 0;  // with countFirst: n of its first line
};

// What answering a block gave.
struct Outcome {
  uint64_t lines = 0;      // the lines answered (passed over by a filter's block search too)
  bool wroteLine = false;  // a line was written, even an empty one
  bool endsOpen = false;   // the last line written has no ending
  // The run ends at the block's line lines + 1: `message` says why, after
  // "qhost: FILE:LINE: ".
  bool failed = false;
  std::string message;
};

class LineJobs {
 public:
  // The most output a block holds before its worker waits for its turn.
  static constexpr size_t kHeldBytes = size_t{16} << 20;

  // `inputs` are file names, "-" standard input; the output goes to `out`
  // (a writer on a descriptor), the messages to `err`.
  LineJobs(const std::vector<std::string> &inputs, const JobsSetup &setup, BlockWriter *out,
           FILE *err);
  ~LineJobs();
  LineJobs(const LineJobs &) = delete;
  LineJobs &operator=(const LineJobs &) = delete;

  // One worker's place: its answers go to `out`.
  class Seat {
   public:
    explicit Seat(LineJobs *jobs);
    BlockWriter out;

   private:
    friend class LineJobs;
    LineJobs &jobs_;
    uint64_t seq_ = 0;  // the block it answers, and its input
    size_t input_ = 0;
    BlockBuffer own_;                  // a file block's room
    BlockBuffer *streamed_ = nullptr;  // a stream block's, the reader's
  };

  // Runs `work(context, this)` on the calling thread, and on jobs - 1 more
  // threads once a second block is to be had; each takes blocks and answers
  // them until Take says there are none.  Returns when every thread is done.
  void Run(void (*work)(void *context, LineJobs *jobs), void *context);

  // The next block for the seat, read; false when no more is to be
  // answered.
  bool Take(Seat *seat, Piece *piece);
  // Its answers are all in seat->out: written, or held for its turn.
  void Done(Seat *seat, const Piece &piece, const Outcome &outcome);
  // Whether the piece's answers will never be written: a worker leaves it.
  bool Dropped(const Piece &piece) const { return Dropped(piece.seq, piece.input); }
  bool Dropped(uint64_t seq, size_t input) const {
    return ended_.load(std::memory_order_relaxed) ||
           seq > stopAt_.load(std::memory_order_relaxed) ||
           seq > InputStop(input).load(std::memory_order_relaxed);
  }

  // After Run: whether a line was written; whether anything failed (an
  // input, a line); whether an input was refused as the output.
  bool wrote() const { return wrote_; }
  bool failed() const { return failed_; }
  bool refused() const { return refused_; }

 private:
  struct Input;
  struct Feed;
  // A block from its handing out until it is written.
  struct Slot {
    uint64_t seq = 0;
    size_t input = 0;
    Block::After after = Block::After::kMore;  // once read: what followed its lines
    int error = 0;
    bool done = false;
    Outcome outcome;
    // The output held for its turn: held[0, heldBytes) of heldRoom bytes.
    char *held = nullptr;
    size_t heldBytes = 0, heldRoom = 0;
    bool refused = false;  // its input is the output: not read
    bool warn = false;     // its input's first block, which looks like UTF-8
    bool opened = false;   // the writer wrote the messages before its output
    bool begun = false;    // the writer decided the LF before its first line
    // countFirst: its lines, counted; n of its first line, once every block
    // before it is counted.
    bool counted = false, numbered = false;
    uint64_t lines = 0, first = 0;
  };

  const std::atomic<uint64_t> &InputStop(size_t input) const;
  Slot &At(uint64_t seq) { return slots_[seq - turn_]; }
  bool Open(Input &input);
  void Passed(Input &input);
  void Spawn();
  void Counted(uint64_t seq, const Block &block, bool warn, std::unique_lock<std::mutex> &lock);
  bool LooksLikeUtf8At(const Input &input, const Block &block) const;
  void Preface(Slot &slot);  // the messages before a slot's output
  void Ended();
  // Writing, by the thread whose turn it is, with the lock not held.
  void WriteOut(Slot &slot, const char *bytes, size_t n);
  void Finish(Slot &slot);
  void Advance(std::unique_lock<std::mutex> &lock);
  static bool Flushed(void *context, const char *bytes, size_t n, size_t held);
  void Feeding(Feed *feed);

  const JobsSetup setup_;
  BlockWriter &out_;
  FILE *err_;
  void (*work_)(void *, LineJobs *) = nullptr;
  void *context_ = nullptr;

  mutable std::mutex mutex_;
  std::condition_variable changed_;  // a turn, a count, a stream's block, a buffer, the end
  std::vector<std::unique_ptr<Input>> inputs_;
  size_t nextInput_ = 0;    // the input blocks are handed out of
  uint64_t nextBlock_ = 0;  // its next block, a file's
  uint64_t nextSeq_ = 0;
  uint64_t turn_ = 0;        // the block whose answers are written now; slots_[0]
  std::deque<Slot> slots_;   // the blocks from turn_ on, handed out and not yet written
  uint64_t counted_ = 0;     // countFirst: the blocks below are counted
  uint64_t numberBase_ = 0;  // countFirst: n of the line before block counted_'s first
  std::vector<std::pair<char *, size_t>> spare_;  // output blocks for writers again, and their room
  int wake_[2] = {-1, -1};  // a pipe whose reading end, once written, ends the feeds' reads
  std::vector<std::thread> threads_;
  bool spawned_ = false;
  std::atomic<bool> ended_{false};            // nothing more is written
  std::atomic<uint64_t> stopAt_{UINT64_MAX};  // no block after it is written
  // The writer's state, kept by the thread whose turn it is.
  bool open_ = false;  // the last line written has no ending
  bool wrote_ = false, failed_ = false, refused_ = false;
  OutputFile output_;  // the output's identity, which no input may be
};

}  // namespace qhost

#endif
