/*
 * Prepares the password for key derivation; one without a DOS form is no error here, only once a
 * RAR 1.5 or 2.0 entry needs it.
 */
#include "core/src/protection.h"

#include <string_view>

#include "core/src/dos_code_page.h"
#include "core/src/job.h"
#include "core/src/utf8.h"

namespace brenmoor::core {
namespace {

std::optional<crypto::Secret> in_dos_code_page(const crypto::Secret& utf8) {
    const std::string_view text(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    // Each character takes at least one UTF-8 byte and gives one here, so the input's size
    // suffices.
    crypto::Secret bytes(utf8.size());
    std::size_t size = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::optional<char32_t> character = next_scalar(text, pos);
        const std::optional<std::uint8_t> byte =
            character ? dos_code_page_byte(*character) : std::nullopt;
        if (!byte) return std::nullopt;
        bytes.data()[size++] = *byte;
    }
    bytes.shrink(size);
    return bytes;
}

}  // namespace

// The cancel check holds a reference to the job, which must outlive this object.
Protection::Protection(const Job& job)
    : keys_(job.rar_password.clone()),
      cancel_([&job] { check_cancelled(job); }),
      dos_password_(in_dos_code_page(job.rar_password)) {}

}  // namespace brenmoor::core
