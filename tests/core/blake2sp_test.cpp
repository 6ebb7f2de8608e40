// BLAKE2sp against the BLAKE2 reference test vectors (blake2-kat.json, unkeyed, input the bytes
// 00 01 02 ...) and, for inputs long enough to reach all eight leaves many times, against
// Debian's rarfile, whose BLAKE2sp is its own tree over Python's BLAKE2s.

#include <gtest/gtest.h>

#include <string>

#include "core/src/crypto/blake2sp.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hex.h"
#include "tests/support/process.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace brenmoor::core::crypto {
namespace {

using testing::byte_span;
using testing::to_hex;

// Gives the bytes 00, 01, 02 and so on. The cast would wrap to 00 after 255, but the longest input
// asked for here is 240 bytes.
std::string counting(std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i)
        out.push_back(static_cast<char>(i));
    return out;
}

// Hashes data through successive updates, the last one cut to what is left: 16 bytes in pieces of
// 7 go in as 7, 7 and 2. The piece must be above zero for the loop to advance. Empty data makes no
// update at all, only the finish.
std::string digest_in_pieces(const std::string& data, std::size_t piece) {
    Blake2spHasher hasher;
    for (std::size_t at = 0; at < data.size(); at += piece)
        hasher.update(byte_span(data).subspan(at, std::min(piece, data.size() - at)));
    return to_hex(hasher.finish());
}

TEST(Blake2sp, MatchesTheReferenceVectors) {
    const struct {
        std::size_t size;
        const char* digest;
    } vectors[] = {
        {0, "dd0e891776933f43c7d032b08a917e25741f8aa9a12c12e1cac8801500f2ca4f"},
        {1, "a6b9eecc25227ad788c99d3f236debc8da408849e9a5178978727a81457f7239"},
        {3, "ed14413b40da689f1f7fed2b08dff45b8092db5ec2c3610e02724d202f423c46"},
        {16, "b9194519e4978a9dc893b28bd808cdfabb1bd510d862b3171ff6e017a41b804c"},
        {224, "e62b622ac8a21366bf2ded30f4082a53e77a9aa696b1f3ee8cfe99c59312d9c7"},
        {240, "0056d7e0ac33355783659b38ec8beccbf783939967fe37aeacf369ddb670ada0"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.size);
        const std::string data = counting(v.size);
        // Every vector is shorter than 1000 bytes, so this is at most one update; pieces of 7 then
        // never line up with a 64-byte block until seven blocks have passed.
        EXPECT_EQ(digest_in_pieces(data, 1000), v.digest);
        EXPECT_EQ(digest_in_pieces(data, 7), v.digest);
    }
}

TEST(Blake2sp, StartsAfreshAfterFinishing) {
    Blake2spHasher hasher;
    // The 100 bytes leave state behind that the first finish has to clear.
    hasher.update(byte_span(counting(100)));
    hasher.finish();
    // Finishing again with no update in between must give the digest of empty input, the same
    // value as the size 0 vector above.
    EXPECT_EQ(to_hex(hasher.finish()),
              "dd0e891776933f43c7d032b08a917e25741f8aa9a12c12e1cac8801500f2ca4f");
}

TEST(Blake2sp, AgreesWithRarfileOnLongInputsInAnyPieces) {
    BRENMOOR_REQUIRE(std::filesystem::exists(BRENMOOR_SYSTEM_PYTHON), "Python");
    // Python may be installed without the module, so importing it is tried separately.
    BRENMOOR_REQUIRE(
        testing::run_process({BRENMOOR_SYSTEM_PYTHON, "-c", "import rarfile"}).exit_code == 0,
        "python3-rarfile");
    testing::TempDir dir;
    // BLAKE2sp deals 64-byte blocks to its eight leaves in turn, so 512 bytes is one full round:
    // 511 stops just short of it and 513 starts the next. The size 4173 ends inside a block, and 1
    // MiB fills 2048 rounds exactly.
    for (const std::size_t size :
         {std::size_t{511}, std::size_t{513}, std::size_t{4096 + 77}, std::size_t{1 << 20}}) {
        SCOPED_TRACE(size);
        const std::string data = testing::random_bytes(size, static_cast<unsigned>(size));
        testing::write_file(dir / "data", data);
        const testing::ProcessResult reference = testing::run_process(
            {BRENMOOR_SYSTEM_PYTHON, "-c",
             "import sys, rarfile\n"
             "print(rarfile.Blake2SP(open(sys.argv[1], 'rb').read()).digest().hex())",
             (dir / "data").string()});
        ASSERT_EQ(reference.exit_code, 0) << reference.output;
        // A 32-byte digest is 64 hex digits; this cuts off the line end that print adds.
        const std::string expected = reference.output.substr(0, 64);
        // The first size passes each input whole, 64 matches the block size, and 1000 splits
        // blocks, being 15 blocks and 40 bytes.
        for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{64}, std::size_t{1000}})
            EXPECT_EQ(digest_in_pieces(data, piece), expected) << "pieces of " << piece;
    }
}

}  // namespace
}  // namespace brenmoor::core::crypto
