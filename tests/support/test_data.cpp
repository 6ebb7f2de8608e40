/*
 * Makes repeatable test data: the standard fixes the sequence of std::mt19937 for each seed, and
 * no distribution, whose results may vary by library, is used.
 */
#include "tests/support/test_data.h"

#include <random>

namespace brenmoor::testing {

std::string random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(generator() & 0xFF);
    return out;
}

std::string text_like(std::size_t size, unsigned seed) {
    static const char* const kWords[] = {"archive ", "folder ", "brenmoor ",
                                         "data ",    "zip\n",   "rar "};
    std::mt19937 generator(seed);
    std::string out;
    // The last word can overshoot `size` by up to 8 bytes before the cut.
    out.reserve(size + 16);
    while (out.size() < size)
        out += kWords[generator() % 6];
    out.resize(size);
    return out;
}

}  // namespace brenmoor::testing
