#include "tools/qhost/modes/line_mode.h"

#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>

#include "tools/qhost/exit_status.h"
#include "tools/qhost/io/block_writer.h"
#include "tools/qhost/io/lines.h"
#include "tools/qhost/io/show.h"
#include "tools/qhost/language/program.h"
#include "tools/qhost/modes/block_search.h"
#include "tools/qhost/modes/line_jobs.h"

namespace qhost {

namespace {

using Programs = std::vector<std::unique_ptr<Program>>;

// Parses and checks every expression, each bad one reported to `err` (when
// given); false when there was one.  The programs' strings are made in
// `arena`, the running thread's, when given.
bool Prepare(const Catalog &catalog, const LineOptions &options, host::StringArena *arena,
             Programs *programs, FILE *err) {
  bool good = true;
  for (const LineOptions::Expression &e : options.expressions) {
    programs->push_back(std::make_unique<Program>(catalog.Host(), arena));
    Program &program = *programs->back();
    size_t end = 0;
    EvalError error;
    switch (program.Prepare(catalog, e.text, Bindings::kLine, &end, &error)) {
      case LineKind::kEmpty:
        error.column = 1;
        error.message = "the expression is empty";
        break;
      case LineKind::kError: break;
      case LineKind::kExpression:
        if (program.type() == host::Type::kNone) {
          error.column = 1;
          error.message = "the expression gives no result to write";
        } else if (options.mode == LineOptions::Mode::kFilter &&
                   program.type() != host::Type::kInteger) {
          error.column = 1;
          error.message =
              "--filter keeps a line when every expression gives an Integer other than 0; "
              "this one gives a String";
        }
        break;
    }
    if (!error.message.empty()) {
      if (err)
        fprintf(err, "qhost: %s: column %zu: %s\n", e.where.c_str(), error.column,
                error.message.c_str());
      good = false;
    }
  }
  return good;
}

bool UsesNumber(const Programs &programs) {
  for (const auto &program : programs)
    if (program->usesNumber()) return true;
  return false;
}

// The --filter expression whose answer a block search decides on the lines
// it passes over: a search of line for a literal, or its comparison with a
// constant that 0 fails (Program::SearchesLine),
// after none that can fail (each line that is passed over would have had
// the expressions before it evaluated, and one might have failed there).
// Null for --each, and when there is none.
std::unique_ptr<BlockSearch> FilterSearch(const LineOptions &options, const Programs &programs) {
  if (options.mode != LineOptions::Mode::kFilter) return nullptr;
  for (const auto &program : programs) {
    std::string key;
    bool folded = false;
    if (program->SearchesLine(&key, &folded)) return std::make_unique<BlockSearch>(key, folded);
    if (program->canFail()) break;
  }
  return nullptr;
}

// What every worker shares: the expressions and how the output is written.
struct Shared {
  const Catalog &catalog;
  const LineOptions &options;
  bool terminal;  // the output is a terminal: each line is written as it comes
};

// One worker: its programs, the arena their strings are made in, and the
// blocks it answers.
class Worker {
 public:
  Worker(const Shared &shared, LineJobs &jobs)
      : options_(shared.options),
        terminal_(shared.terminal),
        filter_(options_.mode == LineOptions::Mode::kFilter),
        jobs_(jobs),
        seat_(&jobs) {
    Prepare(shared.catalog, options_, &arena_, &programs_, nullptr);  // checked and reported before
    answers_.resize(programs_.size());
    usesNumber_ = UsesNumber(programs_);
    search_ = FilterSearch(options_, programs_);
    // The first answer, written as it is, is made right where it is written.
    if (!filter_ && !options_.utf8 && !programs_.empty())
      programs_[0]->PlaceAnswer({&Worker::Room, &seat_.out});
  }

  void Run() {
    host::Host::SetThreadArena(&arena_);
    Piece piece;
    while (jobs_.Take(&seat_, &piece)) jobs_.Done(&seat_, piece, AnswerBlock(piece));
    arena_.Clear();
    host::Host::SetThreadArena(nullptr);
  }

 private:
  // Answers the block's lines, line after line, or those the block search
  // finds the key in.
  Outcome AnswerBlock(const Piece &piece) {
    Outcome outcome;
    const unsigned char *text = piece.block.text;
    const size_t length = piece.block.length;
    LineCursor lines(text, length, length + piece.block.more);
    uint64_t number = usesNumber_ ? piece.first - 1 : 0;  // n of the line before
    // n is tested on every line, so a block where it could pass the
    // Integer range is answered line after line.
    const bool searched = search_ && !(usesNumber_ && number + length >= INT32_MAX);
    Line line;
    // A block that will not be written is left, looked at every 64 lines.
    for (unsigned visits = 0; (visits++ & 63) != 0 || !jobs_.Dropped(piece);) {
      if (searched) {
        lines.Unfence();  // the search reads the bytes around the line before
        const size_t from = lines.offset(), at = search_->Next(text, from, length);
        // The lines passed over, up to the one that holds `at`.
        size_t begin = from;
        if (at == length) {
          begin = length;
        } else if (const void *lf = memrchr(text + from, '\n', at - from)) {
          begin = static_cast<size_t>(static_cast<const unsigned char *>(lf) - text) + 1;
        }
        const uint64_t passed = CountLfs(text + from, begin - from) +
                                (at == length && begin > from && text[length - 1] != '\n');
        outcome.lines += passed;
        number += usesNumber_ ? passed : 0;
        lines.Skip(begin);
      }
      if (!lines.Next(&line)) break;
      if (usesNumber_ && number >= INT32_MAX) {
        Fail("n would be beyond the Integer range; the rest is not read", &outcome);
        break;
      }
      number += usesNumber_ ? 1 : 0;
      arena_.Clear();  // the strings of the line before, whose answers are written
      lines.Lend(line, &record_);
      size_t failed = 0;
      if (!AnswerLine(line, static_cast<int32_t>(number), &outcome, &failed)) {
        Fail(options_.expressions[failed].where +
                 ": a join is longer than a host string holds (2147483647 bytes); the rest is "
                 "not read",
             &outcome);
        break;
      }
      outcome.lines++;
    }
    return outcome;
  }

  // Runs the expressions on the line lent in record_ and writes what they
  // give; false, with the failing expression's index, when a join failed.
  bool AnswerLine(const Line &line, int32_t number, Outcome *outcome, size_t *failed) {
    for (size_t i = 0; i < programs_.size(); i++) {
      if (!programs_[i]->Run(&record_, number, &answers_[i])) {
        *failed = i;
        return false;
      }
      if (filter_ && answers_[i].integer == 0) return true;  // not kept
    }
    BlockWriter &out = seat_.out;
    if (filter_) {
      Text(line.text, line.length);
    } else {
      for (size_t i = 0; i < answers_.size(); i++) {
        if (i > 0) out.Append(options_.separator.data(), options_.separator.size());
        const Answer &a = answers_[i];
        if (a.type == host::Type::kInteger)
          out.AppendDecimal(a.integer);
        else if (a.text && a.text == reinterpret_cast<const unsigned char *>(out.end()))
          out.Commit(a.length);  // placed
        else
          Text(a.text, a.length);
      }
    }
    if (line.ending == Ending::kLf) out.Append('\n');
    if (line.ending == Ending::kCrLf) out.Append("\r\n", 2);
    outcome->wroteLine = true;
    outcome->endsOpen = line.ending == Ending::kNone;
    if (terminal_) out.Flush();  // a person reads each line as it comes, as from cut or grep
    return true;
  }

  void Text(const unsigned char *text, size_t length) {
    if (options_.utf8)
      ShowText(text, length, options_.hex, &seat_.out);
    else
      seat_.out.Append(text, length);
  }

  static unsigned char *Room(void *out, size_t n) {
    return reinterpret_cast<unsigned char *>(static_cast<BlockWriter *>(out)->RoomAtEnd(n));
  }

  static void Fail(const std::string &message, Outcome *outcome) {
    outcome->failed = true;
    outcome->message = message;
  }

  const LineOptions &options_;
  const bool terminal_, filter_;
  LineJobs &jobs_;
  LineJobs::Seat seat_;
  host::StringArena arena_;
  Programs programs_;
  std::vector<Answer> answers_;
  bool usesNumber_ = false;
  std::unique_ptr<BlockSearch> search_;
  HostStringRecord record_{};
};

void Work(void *context, LineJobs *jobs) {
  Worker worker(*static_cast<const Shared *>(context), *jobs);
  worker.Run();
}

// The block size: a few MiB, or QHOST_BLOCK_BYTES for the tests that put
// block edges where they want them.
BlockShape Shape() {
  BlockShape shape;
  if (const char *bytes = getenv("QHOST_BLOCK_BYTES")) {
    char *end = nullptr;
    unsigned long long n = strtoull(bytes, &end, 10);
    if (end != bytes && *end == '\0' && n > 0 && n <= (size_t{1} << 30))
      shape.blockBytes = static_cast<size_t>(n);
  }
  return shape;
}

// The processors this process may run on (sched_getaffinity), 1 to
// kMostJobs.
unsigned AvailableCores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  const int count = CPU_COUNT(&cores);
  return count < 1                             ? 1
         : count > static_cast<int>(kMostJobs) ? kMostJobs
                                               : static_cast<unsigned>(count);
}

}  // namespace

int RunLines(const Catalog &catalog, const LineOptions &options, BlockWriter *out, FILE *err) {
  const bool filter = options.mode == LineOptions::Mode::kFilter;
  JobsSetup setup;
  {
    Programs programs;
    if (!Prepare(catalog, options, nullptr, &programs, err)) return filter ? kFilterError : kFailed;
    setup.countFirst = UsesNumber(programs);
  }
  setup.jobs = options.jobs > 0 ? options.jobs : AvailableCores();
  setup.shape = Shape();
  setup.firstNumber = options.firstLine;
  setup.fileMessages = options.fileMessages;
  setup.label = options.label;
  LineJobs jobs(options.files.empty() ? std::vector<std::string>{"-"} : options.files, setup, out,
                err);
  const Shared shared{catalog, options, isatty(out->fd()) != 0};
  jobs.Run(&Work, const_cast<Shared *>(&shared));
  out->Flush();
  if (jobs.refused()) return filter ? kFilterError : kUsage;
  if (!filter) return jobs.failed() ? kFailed : kSucceeded;
  return jobs.failed() ? kFilterError : jobs.wrote() ? kKept : kNoneKept;
}

}  // namespace qhost
