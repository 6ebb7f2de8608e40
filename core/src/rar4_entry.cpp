#include "core/src/rar4_entry.h"

#include <archive_entry.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "core/src/dos_code_page.h"
#include "core/src/failure.h"
#include "core/src/platform/platform.h"
#include "core/src/rar4_block.h"
#include "core/src/utf8.h"

namespace brenmoor::core {
namespace {

// A DOS date and time in the local time zone, as libarchive reads it.
std::time_t local_dos_time(std::uint32_t dos) {
    // Example: 0x50CF6B2F holds year 40, month 6, day 15, hour 13, minute 25 and half-seconds 15,
    // so tm_year is 120, tm_mon 5 and tm_sec 30: 15 June 2020, 13:25:30.
    std::tm tm{};
    tm.tm_sec = static_cast<int>(2 * (dos & 0x1F));
    tm.tm_min = static_cast<int>((dos >> 5) & 0x3F);
    tm.tm_hour = static_cast<int>((dos >> 11) & 0x1F);
    tm.tm_mday = static_cast<int>((dos >> 16) & 0x1F);
    tm.tm_mon = static_cast<int>(((dos >> 21) & 0x0F)) - 1;
    tm.tm_year = static_cast<int>(((dos >> 25) & 0x7F)) + 80;
    // Minus one makes mktime work out whether daylight saving time applied on that date; the DOS
    // value does not say.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Whether the extended-time field has a modification time that fits; the field keeps up to four
// times, modification first, each with its own four-bit mode. Only the sub-second remainder
// follows the DOS time the header already holds.
bool has_extended_mtime(std::string_view field) {
    if (field.size() < 2) return false;
    const unsigned mode = static_cast<unsigned char>(field[1]) >> 4;
    return (mode & 8) != 0 && field.size() - 2 >= (mode & 3);
}

// The modification time from the extended-time field, when it has one that fits.
std::optional<std::time_t> extended_mtime(std::string_view field, std::time_t dos_mtime) {
    if (!has_extended_mtime(field)) return std::nullopt;
    const unsigned mode = static_cast<unsigned char>(field[1]) >> 4;
    if ((mode & 4) == 0) return dos_mtime;
    std::tm tm{};
    if (!platform::local_time(dos_mtime, tm)) return std::nullopt;
    ++tm.tm_sec;  // the stored time was rounded down
    return std::mktime(&tm);
}

// The "Unicode" name form: an ASCII name, a NUL, then UTF-16 units packed against it.
std::u16string unpack_unicode_name(std::string_view stored) {
    // The field must contain a NUL; entry_name comes here only after finding one.
    const std::size_t ascii_length = stored.find('\0');
    // Reads past the end give zero, so a field cut off in the middle of a code adds zero bytes
    // instead of reading out of bounds.
    const auto at = [&](std::size_t i) -> unsigned char {
        return i < stored.size() ? static_cast<unsigned char>(stored[i]) : 0;
    };
    const std::size_t limit = stored.size();  // as many units as the field has bytes
    std::u16string units;
    std::size_t offset = ascii_length + 1;
    const unsigned char high = at(offset++);
    unsigned char flag_byte = 0;
    int flag_bits = 0;
    while (offset < stored.size() && units.size() < limit) {
        if (flag_bits == 0) {
            // A flag byte holds four two-bit codes, highest first: 0x1B stands for codes 0, 1, 2
            // and 3 in that order.
            flag_byte = at(offset++);
            flag_bits = 8;
        }
        flag_bits -= 2;
        switch ((flag_byte >> flag_bits) & 3) {
            case 0:
                units.push_back(at(offset++));
                break;
            case 1:
                // With a shared high byte of 0x04, a stored 0x16 becomes U+0416.
                units.push_back(static_cast<char16_t>((high << 8) | at(offset++)));
                break;
            case 2:
                units.push_back(static_cast<char16_t>(at(offset) | (at(offset + 1) << 8)));
                offset += 2;
                break;
            default: {
                // A run copies from the ASCII name at the position the output has reached. Length
                // 0x03 copies five bytes unchanged; 0x83 also makes five units, but adds the
                // correction to each low byte, modulo 256, and puts the shared high byte above it.
                // One length byte can ask for 129 units, hence the limit inside the loop.
                const unsigned char length = at(offset++);
                unsigned char correction = 0;
                unsigned char run_high = 0;
                if (length & 0x80) {
                    correction = at(offset++);
                    run_high = high;
                }
                for (int n = (length & 0x7F) + 2; n > 0 && units.size() < limit; --n) {
                    const auto low = static_cast<unsigned char>(at(units.size()) + correction);
                    units.push_back(static_cast<char16_t>((run_high << 8) | low));
                }
            }
        }
    }
    const std::size_t end = units.find(u'\0');
    if (end != std::u16string::npos) units.resize(end);
    return units;
}

std::optional<std::string> utf16_to_utf8(std::u16string_view units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            return std::nullopt;
        }
        append_utf8(out, cp);
    }
    return out;
}

// The name in UTF-8: as libarchive stores it in the entry in the run's UTF-8 locale, but for
// a name in the DOS code page, which libarchive hands on as bytes that are not UTF-8.
std::string entry_name(const Rar4FileHeader& header) {
    const std::string_view stored(header.name);
    std::string name;
    if (!header.has(rar4::FHD_UNICODE)) {
        const std::string_view bytes = stored.substr(0, stored.find('\0'));
        name = rar4_name_in_dos_code_page(header) ? dos_code_page_to_utf8(bytes)
                                                  : std::string(bytes);
    } else if (stored.find('\0') == std::string_view::npos) {
        if (!is_valid_utf8(stored)) {
            refuse(RunStatus::CorruptArchive,
                   "Pathname cannot be converted from UTF-8 to current locale.");
        }
        name = std::string(stored);
    } else {
        auto utf8 = utf16_to_utf8(unpack_unicode_name(stored));
        if (!utf8) {
            refuse(RunStatus::CorruptArchive,
                   "Pathname cannot be converted from UTF-16BE to current locale.");
        }
        name = std::move(*utf8);
    }
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

}  // namespace

bool rar4_name_in_dos_code_page(const Rar4FileHeader& header) {
    if (header.has(rar4::FHD_UNICODE) || header.host_os >= rar4::HOST_UNIX) return false;
    const std::string_view stored(header.name);
    return !is_valid_utf8(stored.substr(0, stored.find('\0')));
}

std::uint32_t rar4_reader_mode(const Rar4FileHeader& header) {
    if (header.host_os >= rar4::HOST_UNIX) return header.attributes;
    const std::uint32_t type =
        (header.attributes & rar4::ATTRIBUTE_DIRECTORY) ? (AE_IFDIR | 0111) : AE_IFREG;
    return type | 0644;
}

bool rar4_windows_time(const Rar4FileHeader& header) {
    return header.has(rar4::FHD_EXTTIME) && has_extended_mtime(header.ext_time);
}

std::optional<std::string> rar4_reader_name(const Rar4FileHeader& header) {
    try {
        return entry_name(header);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

void describe_rar4_entry(const Rar4FileHeader& header, struct archive_entry* entry) {
    const std::string name = entry_name(header);
    const std::time_t dos_mtime = local_dos_time(header.dos_time);
    const std::time_t mtime = header.has(rar4::FHD_EXTTIME)
                                  ? extended_mtime(header.ext_time, dos_mtime).value_or(dos_mtime)
                                  : dos_mtime;
    archive_entry_copy_pathname(entry, name.c_str());
    // The mode type is narrower on Windows; every mode here fits it.
    using Mode = decltype(archive_entry_mode(entry));
    archive_entry_set_mode(entry, static_cast<Mode>(rar4_reader_mode(header)));
    archive_entry_set_size(entry, static_cast<la_int64_t>(header.unpacked_size));
    archive_entry_set_mtime(entry, mtime, 0);
    if (header.has(rar4::FHD_PASSWORD)) archive_entry_set_is_data_encrypted(entry, 1);
}

}  // namespace brenmoor::core
