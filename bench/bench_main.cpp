// The benchmark program: registers every workload, then hands over to
// Google Benchmark (its flags: --benchmark_filter, --benchmark_format, ...).
// The run's context names the vector unit that walks long regions: the
// engine linked here makes the choice the plug-ins make on this processor.
#include <benchmark/benchmark.h>

#include "sjis/units/choice.h"

void RegisterSearchBenchmarks();
void RegisterCompareBenchmarks();
void RegisterReplaceBenchmarks();
void RegisterLinearBenchmarks();
void RegisterFieldBenchmarks();
void RegisterWorstCaseBenchmarks();
void RegisterRecordBenchmarks();
void RegisterWalkBenchmarks();

int main(int argc, char **argv) {
  RegisterSearchBenchmarks();
  RegisterCompareBenchmarks();
  RegisterReplaceBenchmarks();
  RegisterLinearBenchmarks();
  RegisterFieldBenchmarks();
  RegisterWorstCaseBenchmarks();
  RegisterRecordBenchmarks();
  RegisterWalkBenchmarks();
  benchmark::AddCustomContext("walk_unit", LongWalkUnit().name);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
