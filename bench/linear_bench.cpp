void RegisterLinearBenchmarks() {}
