// Micro figures for the core's per-entry work that does not depend on zlib: the name policy and
// the header walk.

#include <benchmark/benchmark.h>

#include <string>

#include "core/src/entry_name.h"
#include "core/src/job.h"
#include "core/src/rar_header_index.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace brenmoor;

void BM_NormalizeEntryPath(benchmark::State& state) {
    // Mixes "./" parts, a backslash, doubled slashes and multi-byte letters, so one call meets
    // several kinds of input.
    const std::string name = "./Проекты\\2026/отчёт//финал/./данные-за-декабрь.xlsx";
    for (auto _ : state)
        benchmark::DoNotOptimize(core::normalize_entry_path(name));
}
BENCHMARK(BM_NormalizeEntryPath);

// range(0) is the number of files, range(1) the format: 1 writes RAR5, 0 writes RAR4. Building and
// writing the archive comes before the loop and is not timed.
void BM_IndexHeaders(benchmark::State& state) {
    testing::TempDir dir;
    testing::RarArchive archive;
    for (int i = 0; i < state.range(0); ++i) {
        archive.entries.push_back(
            testing::file_entry("f/" + std::to_string(i), std::string(900, 'x')));
    }
    core::Job job;
    job.input_path = dir / "many.rar";
    // Kept well above the 20000 files of the runs below.
    job.max_entries = 100000;
    testing::write_file(job.input_path, state.range(1) ? testing::write_rar5(archive)
                                                       : testing::write_rar4(archive));
    for (auto _ : state)
        benchmark::DoNotOptimize(core::index_rar_headers(job).files.size());
    // Reports files per second: 10 iterations over 20000 files count as 200000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IndexHeaders)->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
