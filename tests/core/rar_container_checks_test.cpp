/*
 * Runs index_rar_headers on small hand-built archives to check which ones it refuses, and with
 * which code and message, then runs Rar5Fields, the reader of variable-length integers, on raw
 * bytes. The helpers build the first bytes of a RAR4 or RAR5 file, a table row pairs them with the
 * expected outcome, and the parameterised test writes them to a temporary file and indexes it. The
 * number tests need no file: they pin the same two outcomes, truncated and invalid, that some RAR5
 * rows of the table expect.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/rar5_fields.h"
#include "core/src/rar_header_index.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::core {
namespace {

using brenmoor::testing::rar5_vint;

// The lengths are given because both signatures end in a NUL byte, where a string built from the
// bare literal would stop.
const std::string kRar4Sig("Rar!\x1A\x07\x00", 7);
const std::string kRar5Sig("Rar!\x1A\x07\x01\x00", 8);
const std::string kCrc("\xDE\xAD\xBE\xEF", 4);  // left to the walk, not checked first

// Seven signature bytes, two CRC bytes, the type, two flag bytes with the low one first, a
// two-byte size and six zero bytes, 20 in all. The size counts from the CRC on: 2 + 1 + 2 + 2 + 6
// = 13. The CRC bytes stay the same whatever the flags.
std::string rar4_main(std::uint16_t flags) {
    std::string s = kRar4Sig + "\xCF\x90" + "\x73";
    s.push_back(static_cast<char>(flags & 0xFF));
    s.push_back(static_cast<char>(flags >> 8));
    return s + std::string("\x0D\x00", 2) + std::string(6, '\0');
}

// A RAR5 first header: size, type, flags, optional extra and data sizes, archive flags.
std::string rar5_first(std::uint64_t type, std::uint64_t header_flags,
                       std::uint64_t archive_flags) {
    std::string fields = rar5_vint(type) + rar5_vint(header_flags);
    // The optional sizes push the archive flags back: with header_flags 3 they are written as AC
    // 02 and F0 A2 04, so the archive flags become the eighth byte of the fields instead of the
    // third. A reader that did not skip them would take 300 for the archive flags.
    if (header_flags & 1) fields += rar5_vint(300);
    if (header_flags & 2) fields += rar5_vint(70000);
    fields += rar5_vint(archive_flags);
    // The header size counts what comes after itself, so neither the CRC nor the size's own byte
    // is in it.
    return kRar5Sig + kCrc + rar5_vint(fields.size()) + fields;
}

struct ProbeCase {
    const char* what;
    std::string bytes;
    int code;  // 0 = passes
    const char* message;
};

// The container checks come first, before any header is walked: a refusal here is the whole
// answer; an input that passes them is walked (and may still get a verdict).
class ContainerCheckTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ContainerCheckTest, RefusesOrPasses) {
    const ProbeCase& c = GetParam();
    brenmoor::testing::TempDir dir;
    Job job;
    job.input_path = dir / "input.rar";
    job.max_entries = 10;
    brenmoor::testing::write_file(job.input_path, c.bytes);
    // Holds a copy of the failure, so it can be examined after the handler ends. Other exception
    // types are not caught and fail the test.
    std::optional<Failure> failure;
    try {
        index_rar_headers(job);
    } catch (const Failure& f) {
        failure = f;
    }
    if (c.code == 0) {
        // A volume that passes is walked with its set: alone, without a file after its main
        // header, it is a damaged one.
        EXPECT_TRUE(!failure || failure->refusal == RefusalKind::DamagedVolume)
            << c.what << ": " << failure->what();
        return;
    }
    // Has to be an ASSERT: the lines below dereference the optional.
    ASSERT_TRUE(failure) << c.what << " passed";
    EXPECT_EQ(failure->code, c.code) << c.what;
    EXPECT_STREQ(failure->what(), c.message) << c.what;
}

const char kNoSig[] = "Expected a RAR or RAR5 signature";

// 12 bytes are refused and 13 pass, though 13 end in the middle of the RAR4 size field. 0xFF7E
// holds the 16 flag bits except the two in 0x0081, so no other bit may cause a refusal. The RAR5
// row cut to 16 bytes keeps the signature (8), the CRC (4), the size, the type, the flags and AC,
// the first byte of 300, whose top bit promises one more. The self-extractor's signature starts at
// offset 64 and must not be accepted there.
INSTANTIATE_TEST_SUITE_P(
    Table, ContainerCheckTest,
    ::testing::Values(
        ProbeCase{"empty file", "", 2, kNoSig},
        ProbeCase{"12 bytes with a signature", rar4_main(0).substr(0, 12), 2, kNoSig},
        ProbeCase{"13 bytes are enough", rar4_main(0).substr(0, 13), 0, ""},
        ProbeCase{"zip file", std::string("PK\x03\x04", 4) + std::string(40, 'z'), 2, kNoSig},
        ProbeCase{"self-extractor", "MZ" + std::string(62, '\0') + rar4_main(0), 2, kNoSig},
        ProbeCase{"RAR4 plain", rar4_main(0), 0, ""},
        ProbeCase{"RAR4 not a main header",
                  kRar4Sig + std::string("\x00\x00\x74\x00\x00\x0D\x00", 7) + std::string(6, '\0'),
                  7, "Missing RAR main header"},
        // A volume is read with its set, which the checks leave to what follows them.
        ProbeCase{"RAR4 volume", rar4_main(0x0001), 0, ""},
        ProbeCase{"RAR4 volume with encrypted headers", rar4_main(0x0081), 5,
                  "Encrypted RAR headers"},
        ProbeCase{"RAR4 other flag bits ignored", rar4_main(0xFF7E), 0, ""},
        ProbeCase{"RAR5 plain", rar5_first(1, 0, 0), 0, ""},
        ProbeCase{"RAR5 with extra and data sizes", rar5_first(1, 3, 0), 0, ""},
        ProbeCase{"RAR5 volume", rar5_first(1, 0, 1), 0, ""},
        ProbeCase{"RAR5 volume after extra and data sizes", rar5_first(1, 3, 1), 0, ""},
        ProbeCase{"RAR5 other archive flags ignored", rar5_first(1, 0, 0x1E), 0, ""},
        ProbeCase{"RAR5 encryption header", rar5_first(4, 0, 1), 5, "Encrypted RAR5 headers"},
        ProbeCase{"RAR5 file header first", rar5_first(2, 0, 0), 7, "Missing RAR5 main header"},
        ProbeCase{"RAR5 cut inside the main header", rar5_first(1, 3, 1).substr(0, 16), 7,
                  "Truncated RAR5 header"},
        ProbeCase{"RAR5 cut right after the CRC", kRar5Sig + kCrc + "\x85", 7,
                  "Truncated RAR5 header"},
        ProbeCase{"RAR5 overlong header size", kRar5Sig + kCrc + std::string(10, '\xFF') + "\x01",
                  7, "Invalid RAR5 integer"}));

std::optional<std::uint64_t> number_of(const std::string& bytes) {
    Rar5Fields fields(bytes);
    return fields.number();
}

// The reason is asked for only after a read has failed, so number() runs first and must come back
// empty.
Rar5Fields::Failure failure_of(const std::string& bytes) {
    Rar5Fields fields(bytes);
    EXPECT_FALSE(fields.number().has_value()) << "accepted";
    return fields.failure();
}

TEST(Rar5Numbers, DecodeLittleEndianGroupsAndAdvance) {
    Rar5Fields fields("\x7F\xAC\x02\x05");
    EXPECT_EQ(fields.number(), 0x7Fu);
    // AC 02 is 0x2C + 2 * 128 = 44 + 256 = 300; the top bit of AC says that another byte follows.
    // With the single byte 7F before it, the position is then 3.
    EXPECT_EQ(fields.number(), 300u);
    EXPECT_EQ(fields.position(), 3u);
    EXPECT_EQ(fields.number(), 5u);
}

TEST(Rar5Numbers, TakeUpToTenBytesOfWhichTheTenthOnlyCarriesTheTopBit) {
    const std::string nine(9, '\xFF');
    EXPECT_EQ(number_of(nine + '\x00'), 0x7FFFFFFFFFFFFFFFull);
    EXPECT_EQ(number_of(nine + '\x01'), 0xFFFFFFFFFFFFFFFFull);
    // A small value padded to ten bytes is still that value.
    EXPECT_EQ(number_of(std::string("\x85") + std::string(8, '\x80') + '\x00'), 5u);
    // Nine bytes carry 63 bits, which leaves the tenth only bit 63. 02 would set bit 64, and 81
    // asks for an eleventh byte; the latter is invalid, not truncated, although that byte is
    // there.
    EXPECT_EQ(failure_of(nine + '\x02'), Rar5Fields::Failure::Invalid);
    EXPECT_EQ(failure_of(nine + '\x81' + '\x00'), Rar5Fields::Failure::Invalid);
}

TEST(Rar5Numbers, StopAtTheEndOfTheBytes) {
    EXPECT_EQ(failure_of(""), Rar5Fields::Failure::Truncated);
    EXPECT_EQ(failure_of("\x80\x80"), Rar5Fields::Failure::Truncated);
    // u32 needs four bytes and finds three. A fresh reader would accept the leading 01 as a
    // number, so the last check shows that the failure sticks.
    Rar5Fields fields("\x01\x02\x03");
    EXPECT_FALSE(fields.u32().has_value());
    EXPECT_EQ(fields.failure(), Rar5Fields::Failure::Truncated);
    EXPECT_FALSE(fields.number().has_value()) << "nothing is read after a failure";
}

// An input that cannot be opened has its own code, 3, apart from the 2 given for a missing
// signature.
TEST(ContainerChecks, MissingInputCannotBeOpened) {
    brenmoor::testing::TempDir dir;
    Job job;
    job.input_path = dir / "missing.rar";
    try {
        index_rar_headers(job);
        FAIL() << "passed";
    } catch (const Failure& f) {
        EXPECT_EQ(f.code, 3);
        EXPECT_STREQ(f.what(), "Cannot open input archive");
    }
}

}  // namespace
}  // namespace brenmoor::core
