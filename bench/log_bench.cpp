// How much the redactor costs per log line: it runs on every line the program writes.
#include "app/core/log.h"

#include <benchmark/benchmark.h>

static void BM_RedactPlainLine(benchmark::State& state) {
    const QString line = QStringLiteral("LibraryScanner: indexed 1500 files under /media/TV in 2.3 s");
    for (auto _ : state) benchmark::DoNotOptimize(vlx::log::redactSecrets(line));
}
BENCHMARK(BM_RedactPlainLine);

static void BM_RedactLineWithToken(benchmark::State& state) {
    const QString line = QStringLiteral("PlexConnection: GET http://srv:32400/library/sections?X-Plex-Token=abcdef failed");
    for (auto _ : state) benchmark::DoNotOptimize(vlx::log::redactSecrets(line));
}
BENCHMARK(BM_RedactLineWithToken);
