#pragma once

#include <cstddef>
#include <string>

namespace brenmoor::testing {

// Incompressible bytes, the same for the same seed: deflate works hard on them.
std::string random_bytes(std::size_t size, unsigned seed);

// Words and line breaks, the same for the same seed: compresses like ordinary text.
std::string text_like(std::size_t size, unsigned seed);

}  // namespace brenmoor::testing
