// The benchmarks' process starts with the heap set as the program's own start
// sets it (`createApplication`), so that what a benchmark keeps resident is
// what the program would keep.
#include "app/platform/heap_thresholds.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    vlx::platform::fixHeapThresholds();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
