// qhost's reading of one long expression: a line of 10^4, 10^5 and 10^6
// operands, each row per operand, so that a parse linear in the line's
// length shows as the same time per operand at every size.  Beside the
// parse, its floor, the tokens alone (the lexer), and after it the whole
// making ready that every mode does (Program::Prepare: the parse, the
// checks, the layout of the steps and the literals made host strings).
//
//   join   "a" + "a" + ... : a join of string literals
//   logic  n = 1 Or n = 1 Or ... : comparisons joined by Or (two operands each)
//   fails  the join with a "+" at the end, so that the parse fails at the
//          line's last column
#include <benchmark/benchmark.h>

#include <string>

#include "host/host.h"
#include "tools/qhost/language/catalog.h"
#include "tools/qhost/language/lexer.h"
#include "tools/qhost/language/parser.h"
#include "tools/qhost/language/program.h"

namespace {

enum Shape { kJoin, kLogic, kFails };

std::string Line(Shape shape, int operands) {
  std::string line;
  if (shape == kLogic) {
    for (int i = 0; i < operands / 2; i++) line += i ? " Or n = 1" : "n = 1";
  } else {
    for (int i = 0; i < operands; i++) line += i ? " + \"a\"" : "\"a\"";
  }
  if (shape == kFails) line += " +";
  return line;
}

void Finish(benchmark::State &state, const std::string &line) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["MB"] = static_cast<double>(line.size()) / 1e6;
}

void Lex(benchmark::State &state, Shape shape) {
  const std::string line = Line(shape, state.range(0));
  for (auto _ : state) {
    qhost::Lexer lexer(line);
    qhost::Token token;
    qhost::SyntaxError error;
    size_t tokens = 0;
    while (lexer.Next(&token, &error) && token.kind != qhost::Token::kEnd) tokens++;
    benchmark::DoNotOptimize(tokens);
  }
  Finish(state, line);
}

void Parse(benchmark::State &state, Shape shape) {
  const std::string line = Line(shape, state.range(0));
  for (auto _ : state) {
    qhost::Expr expr;
    size_t end = 0;
    qhost::SyntaxError error;
    const qhost::LineKind kind =
        qhost::ParseLine(line, &expr, &end, &error, qhost::LineVariables());
    if (kind != (shape == kFails ? qhost::LineKind::kError : qhost::LineKind::kExpression))
      state.SkipWithError(("the line did not parse as it should: " + error.message).c_str());
  }
  Finish(state, line);
}

void Prepare(benchmark::State &state, Shape shape) {
  const std::string line = Line(shape, state.range(0));
  host::Host host;
  host.SetRecording(false);
  qhost::Catalog catalog(host);  // no plug-in: the lines call no method
  for (auto _ : state) {
    qhost::Program program(host);
    size_t end = 0;
    qhost::EvalError error;
    const qhost::LineKind kind =
        program.Prepare(catalog, line, qhost::Bindings::kLine, &end, &error);
    if (kind != (shape == kFails ? qhost::LineKind::kError : qhost::LineKind::kExpression))
      state.SkipWithError(("the line was not made ready as it should: " + error.message).c_str());
  }
  Finish(state, line);
}

}  // namespace

int main(int argc, char **argv) {
  const struct {
    const char *name;
    void (*run)(benchmark::State &, Shape);
  } steps[] = {{"Lex", Lex}, {"Parse", Parse}, {"Prepare", Prepare}};
  const char *const shapes[] = {"join", "logic", "fails"};
  for (int shape : {kJoin, kLogic, kFails}) {
    for (const auto &step : steps) {
      const std::string name = std::string("Qhost") + step.name + "/" + shapes[shape];
      benchmark::RegisterBenchmark(name.c_str(), step.run, static_cast<Shape>(shape))
          ->Arg(10000)
          ->Arg(100000)
          ->Arg(1000000)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
