#include "fuzz/qhost_case.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tools/qhost/io/block_writer.h"
#include "tools/qhost/io/input_blocks.h"
#include "tools/qhost/io/lines.h"
#include "tools/qhost/io/show.h"
#include "tools/qhost/io/utf8.h"
#include "tools/qhost/language/parser.h"
#include "tools/qhost/language/program.h"

namespace fuzzcase {

namespace {

constexpr int kMostLengthening = 2;

// How deep calls that may lengthen a text nest in `expr`.
int Lengthening(const qhost::Expr &expr) {
  static const char *const kNames[] = {"Q_Replace", "Q_ReplaceAll", "Q_InsertField",
                                       "Q_ChangeField"};
  int inner = 0;
  for (const qhost::Expr &part : expr.parts) inner = std::max(inner, Lengthening(part));
  if (expr.kind != qhost::Expr::kCall) return inner;
  for (const char *name : kNames) {
    if (strcasecmp(name, expr.text.c_str()) == 0) return inner + 1;
  }
  return inner;
}

// An error is clear when it has a message and a column of the expression.
std::string Unclear(const std::string &what, const std::string &text, size_t column,
                    const std::string &message) {
  // One more than the characters, so that an error may point just past the end: for "abc" columns
  // 1 to 4 are accepted. Characters are counted, not bytes.
  size_t columns = qhost::CountUtf8Chars(text.data(), text.size()) + 1;
  if (!message.empty() && column >= 1 && column <= columns) return "";
  return what + ": column " + std::to_string(column) + " of " + std::to_string(columns) + ": \"" +
         message + "\"";
}

// The expression mode's way (-e, a script, the prompt): parsed, checked
// without line and n, run once and shown with its bytes into a writer on
// /dev/null.
std::string Expressions(const qhost::Catalog &catalog, const std::string &text) {
  qhost::Expr expr;
  size_t end = 0;
  qhost::SyntaxError syntax;
  switch (qhost::ParseLine(text, &expr, &end, &syntax, qhost::LineVariables())) {
    case qhost::LineKind::kEmpty: return "";
    case qhost::LineKind::kError: return Unclear("-e parse", text, syntax.column, syntax.message);
    case qhost::LineKind::kExpression: break;
  }
  if (end > text.size()) return "-e parse: the end lies beyond the line";
  qhost::Program program(catalog.Host());
  qhost::EvalError error;
  if (!program.Compile(catalog, expr, qhost::Bindings::kNone, &error))
    return Unclear("-e check", text, error.column, error.message);
  // Tested only after Compile, so a deeply nested expression still has its errors checked.
  if (Lengthening(expr) > kMostLengthening) return "";
  qhost::Answer answer;
  if (!program.Run(nullptr, 0, &answer)) return "";  // a join beyond 2 GiB: reported, not shown
  // Static, so /dev/null is opened once, at the first answer shown, and the descriptor serves all
  // later inputs.
  static qhost::BlockWriter out(open("/dev/null", O_WRONLY | O_CLOEXEC));
  const bool withBytes = true;  // "表" [95 5C]
  qhost::ShowAnswer(answer, withBytes, &out);
  out.Flush();
  return "";
}

qhost::Expr Binary(qhost::Expr left, qhost::Operator op, qhost::Expr right) {
  qhost::Expr chain;
  chain.kind = qhost::Expr::kCompare;
  right.before = op;
  chain.parts.push_back(std::move(left));
  chain.parts.push_back(std::move(right));
  return chain;
}

// The comparisons of a String `expr` with the line, each beside the same
// comparison of Q_StrComp(expr, line, 0) with 0, which must answer alike:
// programs 2k and 2k + 1.
bool Orders(const qhost::Catalog &catalog, const qhost::Expr &expr, host::StringArena *arena,
            std::vector<std::unique_ptr<qhost::Program>> *programs) {
  qhost::Expr line, zero, mode, call;
  line.kind = qhost::Expr::kVariable;
  line.variable = qhost::kLineText;
  zero.kind = mode.kind = qhost::Expr::kInteger;
  call.kind = qhost::Expr::kCall;
  call.text = "Q_StrComp";
  call.parts = {expr, line, mode};
  for (qhost::Operator op : {qhost::Operator::kLess, qhost::Operator::kEqual}) {
    for (const qhost::Expr &ours : {Binary(expr, op, line), Binary(call, op, zero)}) {
      programs->push_back(std::make_unique<qhost::Program>(catalog.Host(), arena));
      qhost::EvalError error;
      if (!programs->back()->Compile(catalog, ours, qhost::Bindings::kLine, &error)) return false;
    }
  }
  return true;
}

// Runs `line` and `program` on every line of `block`, as the line mode
// does (their strings in the thread's arena, cleared line by line), and
// appends each line with its ending to *rejoined.  A fault, or "".
std::string OnLines(const qhost::Block &block, qhost::Program &line, qhost::Program *program,
                    const std::vector<std::unique_ptr<qhost::Program>> &orders,
                    host::StringArena &arena, int32_t *n, std::string *rejoined) {
  qhost::LineCursor lines(block.text, block.length, block.length + block.more);
  qhost::Line got;
  while (lines.Next(&got)) {
    std::string bytes(reinterpret_cast<const char *>(got.text), got.length);
    *rejoined += bytes;
    *rejoined += got.ending == qhost::Ending::kLf     ? "\n"
                 : got.ending == qhost::Ending::kCrLf ? "\r\n"
                                                      : "";
    arena.Clear();
    HostStringRecord record;
    lines.Lend(got, &record);
    qhost::Answer answer;
    if (!line.Run(&record, ++*n, &answer) ||
        std::string(reinterpret_cast<const char *>(answer.text), answer.length) != bytes)
      return "line " + std::to_string(*n) + ": `line` gave another text";
    if (program && !program->Run(&record, *n, &answer))
      return "line " + std::to_string(*n) + ": no answer";
    for (size_t k = 0; k + 1 < orders.size(); k += 2) {
      qhost::Answer ours, strcomp;
      if (orders[k]->Run(&record, *n, &ours) && orders[k + 1]->Run(&record, *n, &strcomp) &&
          ours.integer != strcomp.integer)
        return "line " + std::to_string(*n) + ": a comparison with the line answers " +
               std::to_string(ours.integer) + ", Q_StrComp's " + std::to_string(strcomp.integer);
    }
  }
  return "";
}

// The line mode's way: parsed with line and n, checked, then run on every
// line of `file`, read in blocks of `block` bytes as a stream (through a
// pipe) and as a file (a memfd, its blocks read with pread).  Each way's
// lines and endings must give back the file.
std::string Lines(const qhost::Catalog &catalog, const std::string &text, const std::string &file,
                  size_t block) {
  qhost::Expr expr, identity;
  size_t end = 0;
  qhost::SyntaxError syntax;
  switch (qhost::ParseLine(text, &expr, &end, &syntax, qhost::LineVariables())) {
    case qhost::LineKind::kEmpty: return "";
    case qhost::LineKind::kError:
      return Unclear("--each parse", text, syntax.column, syntax.message);
    case qhost::LineKind::kExpression: break;
  }
  host::StringArena arena;
  host::Host::SetThreadArena(&arena);
  struct Unset {
    host::StringArena &arena;
    ~Unset() {
      arena.Clear();
      host::Host::SetThreadArena(nullptr);
    }
  } unset{arena};
  qhost::Program program(catalog.Host(), &arena), line(catalog.Host(), &arena);
  qhost::EvalError error;
  if (!program.Compile(catalog, expr, qhost::Bindings::kLine, &error))
    return Unclear("--each check", text, error.column, error.message);
  if (qhost::ParseLine("line", &identity, &end, &syntax, qhost::LineVariables()) !=
          qhost::LineKind::kExpression ||
      !line.Compile(catalog, identity, qhost::Bindings::kLine, &error))
    return "the expression line does not parse";
  qhost::Program *evaluated = Lengthening(expr) <= kMostLengthening ? &program : nullptr;
  std::vector<std::unique_ptr<qhost::Program>> orders;
  if (evaluated && program.type() == host::Type::kString && !Orders(catalog, expr, &arena, &orders))
    return "a String's comparisons with the line do not compile";
  qhost::BlockShape shape;
  shape.blockBytes = block;

  int ends[2];
  if (pipe(ends) != 0) return "";
  // At most -max_len bytes: less than a pipe holds.
  bool written = write(ends[1], file.data(), file.size()) == static_cast<ssize_t>(file.size());
  close(ends[1]);
  std::string rejoined, fault;
  int32_t n = 0;
  {
    qhost::StreamBlocks blocks(ends[0], shape);
    qhost::BlockBuffer buffer;
    for (qhost::Block::After after = qhost::Block::After::kMore;
         fault.empty() && after == qhost::Block::After::kMore;) {
      qhost::Block got = blocks.Next(&buffer);
      after = got.after;
      fault = OnLines(got, line, evaluated, orders, arena, &n, &rejoined);
      if (after == qhost::Block::After::kReadError || after == qhost::Block::After::kTooLong)
        fault = "the stream's block " + std::to_string(n) + " ended in a fault";
    }
  }
  close(ends[0]);
  if (!fault.empty()) return fault;
  if (written && rejoined != file) return "the stream's lines and their endings are not the file";

  int fd = memfd_create("qhost_fuzz", MFD_CLOEXEC);
  if (fd < 0) return "";
  written = write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size());
  rejoined.clear();
  n = 0;
  {
    const uint64_t count = (file.size() + block - 1) / block;
    qhost::BlockBuffer buffer;
    for (uint64_t i = 0; fault.empty() && i < count; i++) {
      qhost::Block got = qhost::ReadFileBlock(fd, i, i + 1 == count, shape, &buffer);
      if (got.after == qhost::Block::After::kReadError ||
          got.after == qhost::Block::After::kTooLong)
        fault = "the file's block " + std::to_string(i) + " ended in a fault";
      else
        fault = OnLines(got, line, nullptr, {}, arena, &n, &rejoined);
    }
  }
  close(fd);
  if (!fault.empty()) return fault;
  if (written && rejoined != file) return "the file's blocks, lines and endings are not the file";
  return "";
}

}  // namespace

std::string QhostFault(const qhost::Catalog &catalog, const uint8_t *data, size_t size) {
  if (size == 0) return "";
  const std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
  // Without an LF the whole rest is the expression and the file is empty.
  size_t lf = rest.find('\n');
  const std::string text = rest.substr(0, lf);
  const std::string file = lf == std::string::npos ? "" : rest.substr(lf + 1);
  std::string fault = Expressions(catalog, text);
  // The sum is made as size_t, giving blocks of 1 to 256 bytes, never 0.
  if (fault.empty()) fault = Lines(catalog, text, file, size_t{1} + data[0]);
  return fault;
}

}  // namespace fuzzcase
