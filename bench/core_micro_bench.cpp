// Micro figures for the core's per-entry work that does not depend on zlib: the name policy and
// the header walk; and for protected archives the key derivations (RAR5 at WinRAR's 2^15 rounds
// and at the 2^24 a header may ask for, RAR 2.9's fixed 2^18) and the throughput of what runs
// over every byte (AES-256-CBC, BLAKE2sp, WinZip's AES-CTR with its HMAC).

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "core/src/crypto/aes_cbc.h"
#include "core/src/crypto/blake2sp.h"
#include "core/src/crypto/rar3_keys.h"
#include "core/src/crypto/rar5_keys.h"
#include "core/src/crypto/winzip_aes_stream.h"
#include "core/src/entry_name.h"
#include "core/src/job.h"
#include "core/src/rar_header_index.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace brenmoor;

// The single path mixes a leading "./", a backslash, a doubled slash, an inner "." and Cyrillic
// letters in UTF-8, so the figure covers more than a plain ASCII name.
void BM_NormalizeEntryPath(benchmark::State& state) {
    const std::string name = "./Проекты\\2026/отчёт//финал/./данные-за-декабрь.xlsx";
    for (auto _ : state)
        benchmark::DoNotOptimize(core::normalize_entry_path(name));
}
BENCHMARK(BM_NormalizeEntryPath);

// range(0) is the number of entries and range(1) picks the format: 0 writes RAR4, anything else
// RAR5. The archive is built and written before the loop, so only the walk is timed.
void BM_IndexHeaders(benchmark::State& state) {
    testing::TempDir dir;
    testing::RarArchive archive;
    for (int i = 0; i < state.range(0); ++i) {
        archive.entries.push_back(
            testing::file_entry("f/" + std::to_string(i), std::string(900, 'x')));
    }
    core::Job job;
    job.input_path = dir / "many.rar";
    // Well above the 20000 entries registered below, so the limit does not cut the walk short; a
    // larger argument must stay under it.
    job.max_entries = 100000;
    testing::write_file(job.input_path, state.range(1) ? testing::write_rar5(archive)
                                                       : testing::write_rar4(archive));
    // Nothing drops the file from the page cache between passes, so this shows the walk's own work
    // rather than the disk's.
    for (auto _ : state)
        benchmark::DoNotOptimize(core::index_rar_headers(job).files.size());
    // Turns the time into entries per second: 10 passes over 20000 entries count as 200000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IndexHeaders)->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond);

// The length is in bytes, not characters: the 18 characters take 19 bytes because "ä" is two in
// UTF-8. Change both together.
const core::crypto::Secret kPassword("benchmark pässword", 19);

// The argument is the exponent of the round count: 15 means 32768 rounds and 24 means 16777216,
// 512 times as many.
void BM_Rar5KeyDerivation(benchmark::State& state) {
    const std::array<std::uint8_t, core::crypto::kRar5SaltSize> salt{1, 2, 3};
    const auto log2_count = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        const core::crypto::Rar5Keys keys =
            core::crypto::derive_rar5_keys(kPassword, salt, log2_count, {});
        benchmark::DoNotOptimize(keys.key.data());
    }
}
BENCHMARK(BM_Rar5KeyDerivation)->Arg(15)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_Rar3KeyDerivation(benchmark::State& state) {
    const std::array<std::uint8_t, core::crypto::kRar3SaltSize> salt{1, 2, 3};
    for (auto _ : state) {
        const core::crypto::Rar3Keys keys = core::crypto::derive_rar3_keys(kPassword, salt, {});
        benchmark::DoNotOptimize(keys.key.data());
    }
}
BENCHMARK(BM_Rar3KeyDerivation)->Unit(benchmark::kMillisecond);

// What runs over every byte of a protected archive, a MiB at a time.
constexpr std::size_t kBufferSize = 1 << 20;

// The decryptor is set up once, outside the loop, so the figure leaves out the key setup. Each
// pass decrypts the previous pass's output in place; the buffer is 65536 whole AES blocks, as CBC
// needs.
void BM_Aes256CbcDecrypt(benchmark::State& state) {
    const std::array<std::uint8_t, 32> key{7};
    const std::array<std::uint8_t, 16> iv{9};
    core::crypto::AesCbcDecryptor decryptor(key, iv);
    std::string buffer(kBufferSize, 'x');
    for (auto _ : state) {
        decryptor.decrypt({reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()});
        // Makes the compiler assume the buffer is read, so the in-place writes are not dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(BM_Aes256CbcDecrypt);

// One hasher takes in the buffer again on every pass and is finished once after the loop, so the
// figure is throughput without setup or finalisation.
void BM_Blake2sp(benchmark::State& state) {
    core::crypto::Blake2spHasher hasher;
    const std::string buffer(kBufferSize, 'x');
    for (auto _ : state)
        hasher.update({reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size()});
    benchmark::DoNotOptimize(hasher.finish());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(BM_Blake2sp);

// Keys are derived before the loop and finish() runs after it, which leaves only the per-byte work
// in the timing; BM_WinZipKeyDerivation measures the derivation by itself.
void BM_WinZipAesEncrypt(benchmark::State& state) {
    const std::array<std::uint8_t, core::crypto::kWinZipSaltSize> salt{5};
    const core::crypto::WinZipKeys keys = core::crypto::derive_winzip_keys(kPassword, salt);
    core::crypto::WinZipEncryptor encryptor(keys);
    std::string buffer(kBufferSize, 'x');
    for (auto _ : state) {
        encryptor.encrypt({reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()});
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(encryptor.finish());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(BM_WinZipAesEncrypt);

void BM_WinZipKeyDerivation(benchmark::State& state) {
    const std::array<std::uint8_t, core::crypto::kWinZipSaltSize> salt{5};
    for (auto _ : state)
        benchmark::DoNotOptimize(core::crypto::derive_winzip_keys(kPassword, salt).verifier);
}
BENCHMARK(BM_WinZipKeyDerivation)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main(), which runs the benchmarks registered above; --benchmark_filter selects some by
// name.
BENCHMARK_MAIN();
