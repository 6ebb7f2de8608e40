#pragma once

// RAR5 archives with one header's number written longer than it needs (as the format allows),
// followed by what a reader that lost its way there would get wrong; with what a correct
// conversion of each gives. Used by the tests and as fuzzing seeds.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tests/support/rar_writer.h"

namespace brenmoor::testing {

// What follows the padded header.
enum class PaddedThen { EncryptedEntry, FileCopy, CutTail, DamagedData };

struct PaddedRow {
    Rar5Number number;
    PaddedThen then;
    bool padded_second = false;  // the padded header is the second entry's, not the first's
};

struct PaddedCase {
    std::string bytes;
    int status = 0;                           // of a correct conversion
    std::string error;                        // its text, when refused
    std::map<std::string, std::string> tree;  // the ZIP's files, when converted
};

PaddedCase padded_case(const PaddedRow& row, std::size_t width);

// Every number of a file header, each followed by each fault, and the padded second entry.
std::vector<PaddedRow> padded_rows();

}  // namespace brenmoor::testing
