#include "tests/support/conversion.h"

#include <stdexcept>

#include "core/include/brenmoor_core.h"
#include "tests/support/file_bytes.h"

namespace brenmoor::testing {

std::ostream& operator<<(std::ostream& out, const ConversionResult& r) {
    return out << "{status " << r.status << ", \"" << r.error << "\", " << r.entries << " entries, "
               << r.bytes << " bytes, refusal " << r.refusal << " \"" << r.refusal_volume
               << "\"}";
}

ConversionResult convert(const std::filesystem::path& input, const std::filesystem::path& output,
                         std::uint64_t max_bytes, std::uint64_t max_entries) {
    brenmoor_job* job =
        brenmoor_create(input.string().c_str(), output.string().c_str(), max_bytes, max_entries);
    if (job == nullptr) throw std::runtime_error("brenmoor_create refused the job");
    ConversionResult result;
    result.status = brenmoor_run(job);
    result.error = brenmoor_error(job);
    result.bytes = brenmoor_bytes(job);
    result.entries = brenmoor_entries(job);
    result.refusal = brenmoor_refusal(job);
    result.refusal_volume = brenmoor_refusal_volume(job);
    brenmoor_destroy(job);
    return result;
}

ConversionResult ScratchConversion::run(const std::string& bytes, std::uint64_t max_bytes,
                                        std::uint64_t max_entries) {
    write_file(rar_, bytes);
    return convert(rar_, zip_, max_bytes, max_entries);
}

}  // namespace brenmoor::testing
