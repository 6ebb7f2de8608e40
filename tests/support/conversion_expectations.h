/*
 * Compares a ConversionResult with an expected refusal and returns a GoogleTest assertion result
 * whose failure message shows both sides or the leftover path.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/conversion.h"

namespace brenmoor::testing {

// A refusal: the status, the exact text, and nothing left at the output path.
inline ::testing::AssertionResult refused_with(const ConversionResult& result, int status,
                                               const std::string& text,
                                               const std::filesystem::path& output) {
    if (result.status != status || result.error != text) {
        return ::testing::AssertionFailure()
               << "expected {" << status << ", \"" << text << "\"}, got " << result;
    }
    // symlink_status does not follow links, so even a dangling symlink at the output path counts
    // as something left behind.
    if (std::filesystem::exists(std::filesystem::symlink_status(output))) {
        return ::testing::AssertionFailure() << "output left behind at " << output;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace brenmoor::testing
