/*
 * Runs conversions through the C interface and gathers what a job reports into a plain value. The
 * paths meet in `run_job`: a job is created, given its passwords if it has any, run, read and
 * destroyed. A refusal by the core comes back as a status in the result, while a job that cannot
 * be set up throws std::runtime_error.
 */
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

namespace {

// Takes the job over and destroys it, so a caller must not touch it afterwards. The run comes
// before the getters because they report its outcome, and both texts are copied into the result's
// own strings while the job still exists.
ConversionResult run_job(brenmoor_job* job) {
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

brenmoor_job* create_job(const std::filesystem::path& input, const std::filesystem::path& output,
                         std::uint64_t max_bytes, std::uint64_t max_entries) {
    brenmoor_job* job =
        brenmoor_create(input.string().c_str(), output.string().c_str(), max_bytes, max_entries);
    if (job == nullptr) throw std::runtime_error("brenmoor_create refused the job");
    return job;
}

}  // namespace

ConversionResult convert(const std::filesystem::path& input, const std::filesystem::path& output,
                         std::uint64_t max_bytes, std::uint64_t max_entries) {
    return run_job(create_job(input, output, max_bytes, max_entries));
}

ConversionResult convert_protected(const std::filesystem::path& input,
                                   const std::filesystem::path& output,
                                   const std::string& password, const std::string& zip_password) {
    brenmoor_job* job = create_job(input, output, kDefaultMaxBytes, kDefaultMaxEntries);
    if (brenmoor_set_password(job, password.c_str()) != BRENMOOR_OK ||
        brenmoor_set_zip_password(job, zip_password.c_str()) != BRENMOOR_OK) {
        // Only `run_job` destroys a job, and this one will not get there, so it is released before
        // the throw.
        brenmoor_destroy(job);
        throw std::runtime_error("the job refused a password");
    }
    return run_job(job);
}

ConversionResult ScratchConversion::run(const std::string& bytes, std::uint64_t max_bytes,
                                        std::uint64_t max_entries) {
    // Replaces the archive of an earlier run in the same fixture.
    write_file(rar_, bytes);
    return convert(rar_, zip_, max_bytes, max_entries);
}

}  // namespace brenmoor::testing
