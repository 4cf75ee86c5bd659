/*
 * Runs expressions one line at a time and shows each answer, or an error with its column. File
 * cuts a source into lines and hands each to Line, which prepares and runs it and sends any
 * failure to Failed. A failure sets status_ and nothing here clears it, so one bad line marks the
 * whole run while the lines after it still run.
 */
#include "tools/qhost/modes/expression_mode.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "tools/qhost/exit_status.h"
#include "tools/qhost/io/input_blocks.h"
#include "tools/qhost/io/lines.h"
#include "tools/qhost/io/show.h"
#include "tools/qhost/language/program.h"

namespace qhost {

namespace {

std::string TrimEnd(const std::string &s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r')) n--;
  return s.substr(0, n);
}

std::string TrimStart(const std::string &s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
  return s.substr(i);
}

void Append(BlockWriter &out, const std::string &s) { out.Append(s.data(), s.size()); }

}  // namespace

// With echo the error joins the answers in out_ and `where` is not used; without it the error goes
// to err_, after `where` if there is one.
void Runner::Failed(const std::string &where, const std::string &line, size_t column,
                    const std::string &message) {
  status_ = kFailed;
  std::string located = "column " + std::to_string(column) + ": " + message;
  if (options_.echo) {
    Append(out_, TrimStart(TrimEnd(line)) + kArrow + "error: " + located + "\n");
    out_.Flush();
  } else {
    fprintf(err_, "qhost: %s%s\n", where.empty() ? "" : (where + ": ").c_str(), located.c_str());
  }
}

bool Runner::Line(const std::string &where, const std::string &raw) {
  // Leading blanks stay, because `end` is an offset into this string; they are dropped only when
  // the line is echoed.
  std::string line = TrimEnd(raw);
  Program program(catalog_.Host());
  size_t end = line.size();  // a syntax error: the whole line is echoed
  EvalError error;
  switch (program.Prepare(catalog_, line, Bindings::kNone, &end, &error)) {
    case LineKind::kEmpty:
      if (options_.echo) {
        Append(out_, line + "\n");
        out_.Flush();
      }
      return true;
    case LineKind::kError:
      Failed(where, line.substr(0, end), error.column, error.message);
      return false;
    case LineKind::kExpression: break;
  }
  Answer answer;
  if (!program.Run(nullptr, 0, &answer)) {
    // A failed run gives no position of its own, so column 1 stands for the whole expression.
    Failed(where, line.substr(0, end), 1,
           "a join is longer than a host string holds (2147483647 bytes)");
    return false;
  }
  if (options_.echo) Append(out_, TrimStart(line.substr(0, end)) + kArrow);
  ShowAnswer(answer, options_.hex, &out_);
  if (options_.echo) {
    // A comment after the expression follows the answer.
    std::string comment = TrimStart(line.substr(end));
    if (!comment.empty()) Append(out_, "   " + comment);
  }
  out_.Append('\n');
  out_.Flush();
  return true;
}

void Runner::File(const std::string &path) {
  const bool standardInput = path == "-";
  const std::string name = standardInput ? options_.label : path;
  int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    status_ = kFailed;
    fprintf(err_, "qhost: cannot read %s: %s\n", name.c_str(), strerror(errno));
    return;
  }
  StreamBlocks blocks(fd, BlockShape{});
  BlockBuffer buffer;
  size_t number = 0;
  // `after` starts as kMore so that the first block is read.
  for (Block::After after = Block::After::kMore; after == Block::After::kMore && writing();) {
    Block block = blocks.Next(&buffer);
    after = block.after;
    LineCursor lines(block.text, block.length, block.length + block.more);
    qhost::Line read;
    while (writing() && lines.Next(&read)) {
      std::string text(reinterpret_cast<const char *>(read.text), read.length);
      // The count runs on across blocks, so only the source's first line is tested; one shorter
      // than three bytes simply does not match.
      if (++number == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);  // a UTF-8 mark
      // The result is ignored on purpose: a failed line does not stop the file.
      Line(name + ":" + std::to_string(number), text);
    }
    if (!writing()) break;
    if (after == Block::After::kReadError) {
      status_ = kFailed;
      fprintf(err_, "qhost: cannot read %s: %s\n", name.c_str(), strerror(block.error));
    } else if (after == Block::After::kTooLong) {
      status_ = kFailed;
      fprintf(err_, "qhost: %s:%zu: the line is longer than 2147483647 bytes\n", name.c_str(),
              number + 1);
    }
  }
  // Standard input was not opened here, so it is left open.
  if (!standardInput) close(fd);
}

}  // namespace qhost
