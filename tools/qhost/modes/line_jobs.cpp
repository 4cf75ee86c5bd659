#include "tools/qhost/modes/line_jobs.h"

#include <errno.h>
#include <fcntl.h>
#include <inttypes.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "tools/qhost/io/lines.h"
#include "tools/qhost/io/looks_like_utf8.h"

namespace qhost {

struct LineJobs::Input {
  std::string path;  // as given; "-" standard input
  std::string name;  // as messages name it
  bool opened = false;
  int fd = -1;
  int error = 0;                           // the errno of an open that failed
  uint64_t blocks = 0;                     // a file's, by its size when opened; 0 for a stream
  size_t pending = 0;                      // its blocks handed out and not done
  bool passed = false;                     // no more of its blocks is handed out
  bool refused = false;                    // the output's own file: not read
  bool started = false;                    // its first block was handed out
  uint64_t lines = 0;                      // the writer's: its lines written so far, for messages
  std::atomic<uint64_t> stop{UINT64_MAX};  // no block of it after this one is written
  std::unique_ptr<StreamBlocks> stream;    // a stream read by the one worker
  std::unique_ptr<Feed> feed;              // a stream read by a thread of its own
};

// A stream read ahead by a thread of its own, into buffers that the
// workers give back when they are done with a block.
struct LineJobs::Feed {
  Feed(int fd, const BlockShape &shape, int wake) : blocks(fd, shape, wake) {}
  StreamBlocks blocks;
  std::vector<std::unique_ptr<BlockBuffer>> buffers;
  std::vector<BlockBuffer *> free;
  std::deque<std::pair<BlockBuffer *, Block>> ready;
  bool finished = false;  // its last block is read
  std::thread thread;
};

// A block's output is mostly near its input's size: room for that and a
// fourth more from the start, so that the output held for its turn seldom
// grows (a copy each time).
LineJobs::Seat::Seat(LineJobs *jobs)
    : out(Drain{&LineJobs::Flushed, this},
          std::max(BlockWriter::kBlockBytes, jobs->setup_.shape.blockBytes / 4 * 5)),
      jobs_(*jobs) {}

LineJobs::LineJobs(const std::vector<std::string> &inputs, const JobsSetup &setup, BlockWriter *out,
                   FILE *err)
    : setup_(setup),
      out_(*out),
      err_(err),
      numberBase_(setup.firstNumber - 1),
      output_(OutputFileOf(out->fd())) {
  for (const std::string &path : inputs) {
    inputs_.push_back(std::make_unique<Input>());
    inputs_.back()->path = path;
    inputs_.back()->name = path == "-" ? setup.label : path;
  }
  // The first input may be a part of a file that begins at its line K.
  if (!inputs_.empty()) inputs_[0]->lines = setup.firstNumber - 1;
}

LineJobs::~LineJobs() {
  Ended();
  for (auto &input : inputs_) {
    if (input->feed && input->feed->thread.joinable()) input->feed->thread.join();
    if (input->fd >= 0 && input->path != "-") close(input->fd);
  }
  if (wake_[0] >= 0) {
    close(wake_[0]);
    close(wake_[1]);
  }
  for (Slot &slot : slots_) free(slot.held);
  for (auto &spare : spare_) free(spare.first);
}

const std::atomic<uint64_t> &LineJobs::InputStop(size_t input) const {
  return inputs_[input]->stop;
}

void LineJobs::Ended() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_) return;
    ended_ = true;
  }
  changed_.notify_all();
  if (wake_[1] >= 0) {
    char byte = 0;
    while (write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
  }
}

bool LineJobs::Open(Input &input) {
  input.opened = true;
  input.fd = input.path == "-" ? STDIN_FILENO : open(input.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (input.fd < 0) {
    input.error = errno;
    return false;
  }
  if (IsTheOutput(input.fd, output_)) {
    input.refused = true;
    return true;
  }
  // A regular file of a known size is read in blocks by their workers;
  // standard input, whatever it is, and any other input in turn.
  struct stat info;
  if (input.path != "-" && fstat(input.fd, &info) == 0 && S_ISREG(info.st_mode) &&
      info.st_size > 0) {
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    input.blocks = (size + setup_.shape.blockBytes - 1) / setup_.shape.blockBytes;
    return true;
  }
  // With workers beside it, a reader thread of its own, which the end of
  // the run wakes from a read that waits (the wake pipe); else, and when no
  // pipe or thread is to be had, the worker that takes a block reads it.
  if (setup_.jobs >= 2 && (wake_[0] >= 0 || pipe2(wake_, O_CLOEXEC) == 0)) {
    auto feed = std::make_unique<Feed>(input.fd, setup_.shape, wake_[0]);
    for (unsigned i = 0; i < setup_.jobs + 2; i++) {
      feed->buffers.push_back(std::make_unique<BlockBuffer>());
      feed->free.push_back(feed->buffers.back().get());
    }
    try {
      feed->thread = std::thread(&LineJobs::Feeding, this, feed.get());
      input.feed = std::move(feed);
      return true;
    } catch (const std::system_error &) {
    }
  }
  input.stream = std::make_unique<StreamBlocks>(input.fd, setup_.shape);
  return true;
}

void LineJobs::Feeding(Feed *feed) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!feed->finished) {
    while (feed->free.empty() && !ended_) changed_.wait(lock);
    if (ended_) return;
    BlockBuffer *buffer = feed->free.back();
    feed->free.pop_back();
    lock.unlock();
    Block block = feed->blocks.Next(buffer);
    lock.lock();
    feed->ready.emplace_back(buffer, block);
    feed->finished = block.after != Block::After::kMore;
    changed_.notify_all();
  }
}

void LineJobs::Passed(Input &input) {
  input.passed = true;
  nextInput_++;
  nextBlock_ = 0;
  if (input.pending == 0 && !input.feed && input.fd >= 0 && input.path != "-") {
    close(input.fd);
    input.fd = -1;
  }
}

void LineJobs::Spawn() {
  if (spawned_ || setup_.jobs < 2) return;
  spawned_ = true;
  for (unsigned i = 1; i < setup_.jobs; i++) {
    try {
      threads_.emplace_back(work_, context_, this);
    } catch (const std::system_error &) {  // fewer workers: the same run, slower
      break;
    }
  }
}

bool LineJobs::Take(Seat *seat, Piece *piece) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (ended_ || nextInput_ == inputs_.size() || nextSeq_ > stopAt_) return false;
    // No block is handed out far ahead of the one being written.
    if (nextSeq_ >= turn_ + 2 * uint64_t{setup_.jobs}) {
      changed_.wait(lock);
      continue;
    }
    const size_t index = nextInput_;
    Input &input = *inputs_[index];
    Block block;
    seat->streamed_ = nullptr;
    bool refused = false;
    if (!input.opened && !Open(input)) {
      // The open's failure is a block of no lines, ended by a failed read.
      block.after = Block::After::kReadError;
      block.error = input.error;
      Passed(input);
    } else if (input.refused) {  // a block of no lines that says so
      refused = true;
      Passed(input);
    } else if (input.stop != UINT64_MAX) {  // a block before ended it
      Passed(input);
      continue;
    } else if (input.blocks > 0) {
      if (nextBlock_ == input.blocks) {
        Passed(input);
        continue;
      }
      const uint64_t number = nextBlock_++;
      const bool last = nextBlock_ == input.blocks;
      if (!last || nextInput_ + 1 < inputs_.size()) Spawn();
      const uint64_t seq = nextSeq_++;
      slots_.emplace_back();
      slots_.back().seq = seq;
      slots_.back().input = index;
      input.pending++;
      lock.unlock();
      block = ReadFileBlock(input.fd, number, last, setup_.shape, &seat->own_);
      *piece = Piece{seq, index, block, 0};
      seat->seq_ = seq;
      seat->input_ = index;
      Counted(seq, block, number == 0 && LooksLikeUtf8At(input, block), lock);
      piece->first = At(seq).first;
      return true;
    } else if (input.feed) {
      Feed &feed = *input.feed;
      if (feed.ready.empty()) {  // the block is being read: all may change meanwhile
        changed_.wait(lock);
        continue;
      }
      seat->streamed_ = feed.ready.front().first;
      block = feed.ready.front().second;
      feed.ready.pop_front();
      if (!feed.ready.empty() || !feed.finished) Spawn();
      if (block.after != Block::After::kMore) Passed(input);
    } else {
      // The worker reads the stream itself (-j 1, or no reader thread).
      block = input.stream->Next(&seat->own_);
      if (block.after != Block::After::kMore) Passed(input);
    }
    const uint64_t seq = nextSeq_++;
    slots_.emplace_back();
    slots_.back().seq = seq;
    slots_.back().input = index;
    slots_.back().refused = refused;
    input.pending++;
    const bool first = !input.started && !refused;
    input.started = true;
    *piece = Piece{seq, index, block, 0};
    seat->seq_ = seq;
    seat->input_ = index;
    lock.unlock();
    Counted(seq, block, first && LooksLikeUtf8At(input, block), lock);
    piece->first = At(seq).first;
    return true;
  }
}

// Whether an input's first block, just read, is the start of a file that
// looks like UTF-8: the first kUtf8SniffBytes of a file, read again when the
// block is shorter; the first bytes read of a stream.  Never for a first
// input that begins past its line 1: a part of a file is not its start.
bool LineJobs::LooksLikeUtf8At(const Input &input, const Block &block) const {
  if (!setup_.fileMessages || block.length == 0) return false;
  if (&input == inputs_[0].get() && setup_.firstNumber != 1) return false;
  if (input.blocks == 0 || block.length + block.more >= kUtf8SniffBytes)
    return LooksLikeUtf8(block.text, block.length + block.more);
  unsigned char head[kUtf8SniffBytes];
  ssize_t n = pread(input.fd, head, sizeof head, 0);
  return n > 0 && LooksLikeUtf8(head, static_cast<size_t>(n));
}

// Records what followed the block's lines and, with countFirst, counts
// them and waits until the blocks before are counted.  Takes the lock.
void LineJobs::Counted(uint64_t seq, const Block &block, bool warn,
                       std::unique_lock<std::mutex> &lock) {
  uint64_t lines = 0;
  if (setup_.countFirst && block.length > 0)
    lines = CountLfs(block.text, block.length) + (block.text[block.length - 1] != '\n');
  lock.lock();
  Slot &slot = At(seq);
  slot.after = block.after;
  slot.error = block.error;
  slot.warn = warn;
  Input &input = *inputs_[slot.input];
  if (block.after == Block::After::kReadError || block.after == Block::After::kTooLong)
    input.stop = std::min(input.stop.load(), seq);
  if (!setup_.countFirst) return;
  slot.counted = true;
  slot.lines = lines;
  // Every block is counted before it is done, and written after it is
  // done, so the blocks from counted_ on are all still held.
  while (counted_ < nextSeq_ && At(counted_).counted) {
    Slot &next = At(counted_);
    next.first = numberBase_ + 1;
    next.numbered = true;
    if (!Dropped(next.seq, next.input)) numberBase_ += next.lines;
    counted_++;
  }
  changed_.notify_all();
  while (!slot.numbered && !Dropped(seq, slot.input)) changed_.wait(lock);
}

void LineJobs::Done(Seat *seat, const Piece &piece, const Outcome &outcome) {
  std::unique_lock<std::mutex> lock(mutex_);
  Slot &slot = At(piece.seq);
  slot.outcome = outcome;
  slot.done = true;
  if (outcome.failed && piece.seq < stopAt_) stopAt_ = piece.seq;
  Input &input = *inputs_[piece.input];
  input.pending--;
  if (input.passed && input.pending == 0 && input.blocks > 0 && input.fd >= 0) {
    close(input.fd);
    input.fd = -1;
  }
  if (seat->streamed_) {
    input.feed->free.push_back(seat->streamed_);
    seat->streamed_ = nullptr;
    changed_.notify_all();
  }
  if (Dropped(piece.seq, piece.input)) seat->out.Forget();
  if (piece.seq != turn_) {
    // Held for its turn; the writer goes on in a spare block.
    char *next = nullptr;
    size_t room = 0;
    if (!spare_.empty()) {
      next = spare_.back().first;
      room = spare_.back().second;
      spare_.pop_back();
    }
    slot.held = seat->out.Hand(next, room, &slot.heldBytes, &slot.heldRoom);
    return;
  }
  lock.unlock();
  WriteOut(slot, seat->out.held(), seat->out.used());
  seat->out.Forget();
  Finish(slot);
  lock.lock();
  Advance(lock);
}

// The turn passes from the block just written to the next; each next block
// already done is written here and now.
void LineJobs::Advance(std::unique_lock<std::mutex> &lock) {
  for (;;) {
    Slot &written = slots_.front();
    if (written.held) spare_.emplace_back(written.held, written.heldRoom);
    slots_.pop_front();
    turn_++;
    changed_.notify_all();
    if (slots_.empty() || !slots_.front().done) return;
    Slot &next = slots_.front();
    lock.unlock();
    WriteOut(next, next.held, next.heldBytes);
    Finish(next);
    lock.lock();
  }
}

bool LineJobs::Flushed(void *context, const char *bytes, size_t n, size_t held) {
  Seat &seat = *static_cast<Seat *>(context);
  LineJobs &jobs = seat.jobs_;
  std::unique_lock<std::mutex> lock(jobs.mutex_);
  if (jobs.Dropped(seat.seq_, seat.input_)) return true;  // never to be written
  if (seat.seq_ != jobs.turn_) {
    if (held <= kHeldBytes) return false;
    while (seat.seq_ != jobs.turn_ && !jobs.Dropped(seat.seq_, seat.input_))
      jobs.changed_.wait(lock);
    if (jobs.Dropped(seat.seq_, seat.input_)) return true;
  }
  Slot &slot = jobs.At(seat.seq_);
  lock.unlock();
  jobs.WriteOut(slot, bytes, n);
  return true;
}

void LineJobs::Preface(Slot &slot) {
  if (slot.opened) return;
  slot.opened = true;
  if (slot.warn)
    fprintf(err_,
            "qhost: warning: %s looks like UTF-8, but qhost reads CP932 (Shift_JIS): convert it "
            "first, with iconv -f UTF-8 -t CP932\n",
            inputs_[slot.input]->name.c_str());
}

void LineJobs::WriteOut(Slot &slot, const char *bytes, size_t n) {
  if (Dropped(slot.seq, slot.input)) return;
  Preface(slot);
  // A line after one without an ending (the last of an earlier file) is
  // set apart from it by an LF.
  if (!slot.begun && (n > 0 || (slot.done && slot.outcome.wroteLine))) {
    slot.begun = true;
    if (open_) out_.WriteThrough("\n", 1);
    open_ = false;
  }
  if (n > 0) out_.WriteThrough(bytes, n);
  if (out_.state() != BlockWriter::State::kOpen) Ended();
}

void LineJobs::Finish(Slot &slot) {
  if (Dropped(slot.seq, slot.input)) return;
  Preface(slot);
  Input &input = *inputs_[slot.input];
  const Outcome &outcome = slot.outcome;
  if (outcome.wroteLine) {
    open_ = outcome.endsOpen;
    wrote_ = true;
  }
  const char *name = input.name.c_str();
  if (outcome.failed) {
    fprintf(err_, "qhost: %s:%" PRIu64 ": %s\n", name, input.lines + outcome.lines + 1,
            outcome.message.c_str());
    failed_ = true;
    Ended();
    return;
  }
  input.lines += outcome.lines;
  if (slot.refused) {
    if (setup_.fileMessages) fprintf(err_, "qhost: %s: input file is also the output\n", name);
    failed_ = refused_ = true;
  } else if (slot.after == Block::After::kReadError) {
    if (setup_.fileMessages)
      fprintf(err_, "qhost: cannot read %s: %s\n", name, strerror(slot.error));
    failed_ = true;
  } else if (slot.after == Block::After::kTooLong) {
    fprintf(err_,
            "qhost: %s:%" PRIu64
            ": the line is longer than a host string holds (2147483647 bytes); the rest of the "
            "file is not read\n",
            name, input.lines + 1);
    failed_ = true;
  }
}

void LineJobs::Run(void (*work)(void *context, LineJobs *jobs), void *context) {
  work_ = work;
  context_ = context;
  work(context, this);
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    threads.swap(threads_);
  }
  for (std::thread &thread : threads) thread.join();
}

}  // namespace qhost
