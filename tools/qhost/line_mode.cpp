#include "tools/qhost/line_mode.h"

#include <errno.h>
#include <fcntl.h>
#include <inttypes.h>
#include <stdarg.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "tools/qhost/block_writer.h"
#include "tools/qhost/cp932.h"
#include "tools/qhost/exit_status.h"
#include "tools/qhost/line_reader.h"
#include "tools/qhost/program.h"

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
    Expr expr;
    size_t end = 0, column = 1;
    SyntaxError syntax;
    EvalError check;
    std::string message;
    switch (ParseLine(e.text, &expr, &end, &syntax, LineVariables())) {
      case LineKind::kEmpty: message = "the expression is empty"; break;
      case LineKind::kError:
        column = syntax.column;
        message = syntax.message;
        break;
      case LineKind::kExpression:
        if (!program.Compile(catalog, expr, &check)) {
          column = check.column;
          message = check.message;
        } else if (options.mode == LineOptions::Mode::kFilter &&
                   program.type() != host::Type::kInteger) {
          column = expr.column;
          message =
              "--filter keeps a line when every expression gives an Integer other than 0; "
              "this one gives a String";
        }
        break;
    }
    if (!message.empty()) {
      fprintf(err, "qhost: %s: column %zu: %s\n", e.where.c_str(), column, message.c_str());
      good = false;
    }
  }
  return good;
}

// The output of one run: the lines' answers or the lines kept, each line
// ended as its input line was.
class Output {
 public:
  Output(int fd, const LineOptions &options, std::string separator)
      : out_(fd), options_(options), separator_(std::move(separator)), terminal_(isatty(fd)) {}

  BlockWriter &writer() { return out_; }

  void Each(const std::vector<Answer> &answers, Ending ending) {
    Begin();
    for (size_t i = 0; i < answers.size(); i++) {
      if (i > 0) out_.Append(separator_.data(), separator_.size());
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
    if (terminal_) out_.Flush();  // a person reads each line as it comes, as from cut or grep
  }
  void Text(const unsigned char *text, size_t length) {
    if (!options_.utf8) return out_.Append(text, length);
    std::string bytes(reinterpret_cast<const char *>(text), length);
    std::string shown = FromCp932(bytes);
    if (options_.hex) shown += " [" + HexBytes(bytes) + "]";
    out_.Append(shown.data(), shown.size());
  }

  BlockWriter out_;
  const LineOptions &options_;
  std::string separator_;
  const bool terminal_;
  bool open_ = false;  // the last line written has no ending
};

// Reads the files in turn and answers their lines.
class Lines {
 public:
  Lines(const LineOptions &options, Programs &programs, Output &output, FILE *err)
      : options_(options),
        programs_(programs),
        output_(output),
        err_(err),
        answers_(programs.size()) {
    for (const auto &program : programs) usesNumber_ = usesNumber_ || program->usesNumber();
  }

  int status() const { return status_; }

  // One file ("-": standard input).  False when nothing more is to be read:
  // the output cannot be written, or a line could not be answered.
  bool File(const std::string &input) {
    const bool standardInput = input == "-";
    const char *name = standardInput ? "<stdin>" : input.c_str();
    int fd = standardInput ? STDIN_FILENO : open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      Failed("cannot read %s: %s", name, strerror(errno));
      return true;
    }
    LineReader reader(fd);
    Line line;
    bool more = true;
    for (uint64_t inFile = 1; more; inFile++) {
      LineReader::Status got = reader.Next(&line);
      if (got == LineReader::Status::kEnd) break;
      if (got == LineReader::Status::kReadError) {
        Failed("cannot read %s: %s", name, strerror(reader.error()));
        break;
      }
      if (got == LineReader::Status::kTooLong) {
        Failed("%s:%" PRIu64
               ": the line is longer than a host string holds (2147483647 bytes); the rest of "
               "the file is not read",
               name, inFile);
        break;
      }
      reader.Lend(line, &record_);
      more =
          AnswerLine(line, name, inFile) && output_.writer().state() == BlockWriter::State::kOpen;
    }
    if (!standardInput) close(fd);
    return more;
  }

 private:
  // Runs the expressions on the line lent in record_ and writes what they
  // give; false when the run is to stop.
  bool AnswerLine(const Line &line, const char *name, uint64_t inFile) {
    if (usesNumber_ && number_ == INT32_MAX) {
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

  // A message, "qhost: " and the format's text; the run's status is then 1.
  __attribute__((format(printf, 2, 3))) void Failed(const char *format, ...) {
    va_list values;
    va_start(values, format);
    fputs("qhost: ", err_);
    vfprintf(err_, format, values);
    fputc('\n', err_);
    va_end(values);
    status_ = kFailed;
  }

  const LineOptions &options_;
  Programs &programs_;
  Output &output_;
  FILE *err_;
  std::vector<Answer> answers_;
  HostStringRecord record_{};
  bool usesNumber_ = false;
  uint64_t number_ = 0;  // n, over all the files
  int status_ = kSucceeded;
};

}  // namespace

int RunLines(const Catalog &catalog, const LineOptions &options,
             const std::vector<std::string> &files, int out, FILE *err) {
  Programs programs;
  if (!Prepare(catalog, options, &programs, err)) return kUsage;
  std::string separator = options.separator, what;
  size_t bad = 0;
  if (!options.utf8 && !ToCp932(options.separator, &separator, &bad, &what)) {
    fprintf(err, "qhost: --sep: the text has no CP932 form for %s\n", what.c_str());
    return kUsage;
  }
  Output output(out, options, separator);
  Lines lines(options, programs, output, err);
  for (const std::string &input : files.empty() ? std::vector<std::string>{"-"} : files) {
    if (!lines.File(input)) break;
  }
  output.writer().Flush();
  int status = lines.status();
  switch (output.writer().state()) {
    case BlockWriter::State::kOpen: break;
    case BlockWriter::State::kClosed: status = kFailed; break;  // quietly: no one reads on
    case BlockWriter::State::kFailed:
      fprintf(err, "qhost: cannot write the output: %s\n", strerror(output.writer().error()));
      status = kFailed;
      break;
  }
  return status;
}

}  // namespace qhost
