#include "tools/qhost/modes/line_mode.h"

#include <errno.h>
#include <fcntl.h>
#include <inttypes.h>
#include <stdarg.h>
#include <string.h>
#include <unistd.h>

#include <memory>

#include "tools/qhost/exit_status.h"
#include "tools/qhost/io/block_writer.h"
#include "tools/qhost/io/line_reader.h"
#include "tools/qhost/io/looks_like_utf8.h"
#include "tools/qhost/io/same_file.h"
#include "tools/qhost/io/show.h"
#include "tools/qhost/language/program.h"

namespace qhost {

namespace {

using Programs = std::vector<std::unique_ptr<Program>>;

// Parses and checks every expression, each bad one reported; false when
// there was one.
bool Prepare(const Catalog &catalog, const LineOptions &options, Programs *programs, FILE *err) {
  bool good = true;
  for (const LineOptions::Expression &e : options.expressions) {
    programs->push_back(std::make_unique<Program>(catalog.Host()));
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
      fprintf(err, "qhost: %s: column %zu: %s\n", e.where.c_str(), error.column,
              error.message.c_str());
      good = false;
    }
  }
  return good;
}

// The output of one run: the lines' answers or the lines kept, each line
// ended as its input line was.
class Output {
 public:
  Output(BlockWriter *out, const LineOptions &options, bool terminal)
      : out_(*out), options_(options), terminal_(terminal) {}

  bool writing() const { return out_.state() == BlockWriter::State::kOpen; }
  bool wrote() const { return wrote_; }

  void Each(const std::vector<Answer> &answers, Ending ending) {
    Begin();
    for (size_t i = 0; i < answers.size(); i++) {
      if (i > 0) out_.Append(options_.separator.data(), options_.separator.size());
      const Answer &a = answers[i];
      if (a.type == host::Type::kInteger)
        out_.AppendDecimal(a.integer);
      else
        Text(a.text, a.length);
    }
    End(ending);
  }

  void Kept(const Line &line) {
    Begin();
    Text(line.text, line.length);
    End(line.ending);
  }

 private:
  // A line without an ending is the last of its file; when another line
  // follows, from the next file, it is ended first.
  void Begin() {
    if (open_) out_.Append('\n');
  }
  void End(Ending ending) {
    if (ending == Ending::kLf) out_.Append('\n');
    if (ending == Ending::kCrLf) out_.Append("\r\n", 2);
    open_ = ending == Ending::kNone;
    wrote_ = true;
    if (terminal_) out_.Flush();  // a person reads each line as it comes, as from cut or grep
  }
  void Text(const unsigned char *text, size_t length) {
    if (options_.utf8)
      ShowText(text, length, options_.hex, &out_);
    else
      out_.Append(text, length);
  }

  BlockWriter &out_;
  const LineOptions &options_;
  const bool terminal_;
  bool open_ = false;   // the last line written has no ending
  bool wrote_ = false;  // a line was written
};

// Reads the files in turn and answers their lines.
class Lines {
 public:
  Lines(const LineOptions &options, Programs &programs, Output &output,
        const OutputFile &outputFile, FILE *err)
      : options_(options),
        programs_(programs),
        output_(output),
        outputFile_(outputFile),
        err_(err),
        answers_(programs.size()),
        number_(options.firstLine - 1),
        firstInFile_(options.firstLine) {
    for (const auto &program : programs) usesNumber_ = usesNumber_ || program->usesNumber();
  }

  bool failed() const { return failed_; }
  bool refused() const { return refused_; }

  // One file ("-": standard input).  False when nothing more is to be read:
  // the output cannot be written, or a line could not be answered.
  bool File(const std::string &input) {
    const uint64_t first = firstInFile_;
    firstInFile_ = 1;  // a later file is read from its first line
    const bool standardInput = input == "-";
    const char *name = standardInput ? options_.label.c_str() : input.c_str();
    int fd = standardInput ? STDIN_FILENO : open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      FileFailed("cannot read %s: %s", name, strerror(errno));
      return true;
    }
    if (IsTheOutput(fd, outputFile_)) {
      FileFailed("%s: input file is also the output", name);  // grep's words
      refused_ = true;
      if (!standardInput) close(fd);
      return true;
    }
    LineReader reader(fd);
    Line line;
    bool more = true;
    for (uint64_t inFile = first; more; inFile++) {
      LineReader::Status got = reader.Next(&line);
      if (got == LineReader::Status::kEnd) break;
      if (got == LineReader::Status::kReadError) {
        FileFailed("cannot read %s: %s", name, strerror(reader.error()));
        break;
      }
      if (got == LineReader::Status::kTooLong) {
        Failed("%s:%" PRIu64
               ": the line is longer than a host string holds (2147483647 bytes); the rest of "
               "the file is not read",
               name, inFile);
        break;
      }
      if (inFile == 1) WarnOfUtf8(reader, name);  // a file's start, not a part's
      reader.Lend(line, &record_);
      more = AnswerLine(line, name, inFile) && output_.writing();
    }
    if (!standardInput) close(fd);
    return more;
  }

 private:
  // Runs the expressions on the line lent in record_ and writes what they
  // give; false when the run is to stop.
  bool AnswerLine(const Line &line, const char *name, uint64_t inFile) {
    if (usesNumber_ && number_ >= INT32_MAX) {
      Failed("%s:%" PRIu64 ": n would be beyond the Integer range; the rest is not read", name,
             inFile);
      return false;
    }
    number_++;
    const bool filter = options_.mode == LineOptions::Mode::kFilter;
    for (size_t i = 0; i < programs_.size(); i++) {
      if (!programs_[i]->Run(&record_, static_cast<int32_t>(number_), &answers_[i])) {
        Failed("%s:%" PRIu64
               ": %s: a join is longer than a host string holds (2147483647 bytes); the rest "
               "is not read",
               name, inFile, options_.expressions[i].where.c_str());
        return false;
      }
      if (filter && answers_[i].integer == 0) return true;  // not kept
    }
    if (filter)
      output_.Kept(line);
    else
      output_.Each(answers_, line.ending);
    return true;
  }

  // Once per file, on the first bytes read: a warning, and nothing more,
  // when they look like UTF-8 (looks_like_utf8.h).  The same words for a
  // file named and for standard input under its label, so that a run on a
  // file's first part (qhost-dask) says what a run on the file says.
  void WarnOfUtf8(const LineReader &reader, const char *name) {
    const unsigned char *head = nullptr;
    const size_t n = reader.Head(&head);
    if (!options_.fileMessages || !LooksLikeUtf8(head, n)) return;
    fprintf(err_,
            "qhost: warning: %s looks like UTF-8, but qhost reads CP932 (Shift_JIS): "
            "convert it first, with iconv -f UTF-8 -t CP932\n",
            name);
  }

  // A message, "qhost: " and the format's text.
  void Say(const char *format, va_list values) {
    fputs("qhost: ", err_);
    vfprintf(err_, format, values);
    fputc('\n', err_);
  }
  // The same, after which the run has failed.
  __attribute__((format(printf, 2, 3))) void Failed(const char *format, ...) {
    va_list values;
    va_start(values, format);
    Say(format, values);
    va_end(values);
    failed_ = true;
  }
  // A message about an input file, which --no-messages leaves out; the run
  // has failed all the same.
  __attribute__((format(printf, 2, 3))) void FileFailed(const char *format, ...) {
    va_list values;
    va_start(values, format);
    if (options_.fileMessages) Say(format, values);
    va_end(values);
    failed_ = true;
  }

  const LineOptions &options_;
  Programs &programs_;
  Output &output_;
  const OutputFile &outputFile_;
  FILE *err_;
  std::vector<Answer> answers_;
  HostStringRecord record_{};
  bool usesNumber_ = false;
  uint64_t number_;       // the last line's n, over all the files
  uint64_t firstInFile_;  // the number of the next file's first line: K, then 1
  bool failed_ = false;
  bool refused_ = false;  // an input was the output
};

}  // namespace

int RunLines(const Catalog &catalog, const LineOptions &options,
             const std::vector<std::string> &files, BlockWriter *out, FILE *err) {
  const bool filter = options.mode == LineOptions::Mode::kFilter;
  Programs programs;
  if (!Prepare(catalog, options, &programs, err)) return filter ? kFilterError : kFailed;
  Output output(out, options, isatty(out->fd()));
  const OutputFile outputFile = OutputFileOf(out->fd());
  Lines lines(options, programs, output, outputFile, err);
  for (const std::string &input : files.empty() ? std::vector<std::string>{"-"} : files) {
    if (!lines.File(input)) break;
  }
  out->Flush();
  if (lines.refused()) return filter ? kFilterError : kUsage;
  if (!filter) return lines.failed() ? kFailed : kSucceeded;
  return lines.failed() ? kFilterError : output.wrote() ? kKept : kNoneKept;
}

}  // namespace qhost
