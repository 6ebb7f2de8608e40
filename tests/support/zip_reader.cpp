/*
 * Reads a ZIP back at two levels: unpacked through libarchive, and as raw header fields decoded by
 * hand. read_zip first asks read_central_directory whether there are entries, then lets libarchive
 * unpack them under a temporary UTF-8 locale, and zip_tree reduces its result to a map from name
 * to data. For the raw view, a caller passes an entry from read_central_directory to
 * read_local_fields, which follows its local_offset, and hands either header's extra bytes to
 * extra_fields. Malformed structure found by these checks is reported as std::runtime_error.
 */
#include "tests/support/zip_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <memory>
#include <stdexcept>

#include "tests/support/rar_writer.h"

namespace brenmoor::testing {
namespace {

// Little-endian, so the bytes 34 12 give 0x1234. At most 4 bytes fit the result.
std::uint32_t le(const std::string& s, std::size_t at, int bytes) {
    if (at + static_cast<std::size_t>(bytes) > s.size()) throw std::runtime_error("short ZIP");
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        // Going through unsigned char stops a byte such as 0xE9 from being sign-extended and
        // setting the higher bits.
        v |= static_cast<std::uint32_t>(
                 static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]))
             << (8 * i);
    }
    return v;
}

}  // namespace

namespace {

// libarchive converts names through the thread's character set, so read them as UTF-8.
class Utf8ThreadLocale {
  public:
    Utf8ThreadLocale()
        : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
        if (utf8_ == nullptr) throw std::runtime_error("no C.UTF-8 locale");
        previous_ = uselocale(utf8_);
    }
    ~Utf8ThreadLocale() {
        // The previous locale goes back first, since a locale still in use by the thread must not
        // be freed.
        uselocale(previous_);
        freelocale(utf8_);
    }
    // A copy would free the same locale twice.
    Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
    Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;

  private:
    locale_t utf8_;
    locale_t previous_ = nullptr;
};

}  // namespace

std::vector<ZipItem> read_zip(const std::filesystem::path& zip) {
    // Declared before the reader, so it is destroyed after it and names are converted under UTF-8
    // throughout.
    const Utf8ThreadLocale utf8_names;
    // libarchive does not recognise a ZIP that is nothing but its end record.
    if (read_central_directory(zip).empty()) return {};
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(),
                                                                  archive_read_free);
    // The seekable reader works from the central directory, which holds the Unix mode that the
    // file type and permissions below come from.
    archive_read_support_format_zip_seekable(reader.get());
    if (archive_read_open_filename(reader.get(), zip.c_str(), 65536) != ARCHIVE_OK) {
        throw std::runtime_error(std::string("open ZIP: ") + archive_error_string(reader.get()));
    }
    std::vector<ZipItem> items;
    archive_entry* entry = nullptr;
    int r = 0;
    // Anything but ARCHIVE_OK ends the loop, so even a warning about a header throws below; only
    // ARCHIVE_EOF is a normal end.
    while ((r = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        ZipItem item;
        const char* utf8 = archive_entry_pathname_utf8(entry);
        // The UTF-8 name is null when the conversion fails; the unconverted name then stands in.
        item.name = utf8 != nullptr ? utf8 : archive_entry_pathname(entry);
        item.directory = archive_entry_filetype(entry) == AE_IFDIR;
        item.perm = archive_entry_perm(entry);
        item.mtime_set = archive_entry_mtime_is_set(entry) != 0;
        item.mtime = archive_entry_mtime(entry);
        char buffer[65536];
        la_ssize_t n = 0;
        // Zero marks the end of the entry's data and negative values are errors, so a directory or
        // empty file leaves data empty.
        while ((n = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0) {
            item.data.append(buffer, static_cast<std::size_t>(n));
        }
        if (n < 0)
            throw std::runtime_error(std::string("ZIP data: ") +
                                     archive_error_string(reader.get()));
        items.push_back(std::move(item));
    }
    if (r != ARCHIVE_EOF) {
        throw std::runtime_error(std::string("ZIP header: ") + archive_error_string(reader.get()));
    }
    return items;
}

std::vector<ZipCentralEntry> read_central_directory(const std::filesystem::path& zip) {
    const std::string bytes = read_file(zip);
    const std::size_t eocd = bytes.rfind(std::string("PK\x05\x06", 4));
    if (eocd == std::string::npos) throw std::runtime_error("no end of central directory");
    // The end record has the total entry count at offset 10 and the central directory's offset at
    // 16.
    const std::uint32_t count = le(bytes, eocd + 10, 2);
    std::size_t at = le(bytes, eocd + 16, 4);
    std::vector<ZipCentralEntry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (le(bytes, at, 4) != 0x02014b50) throw std::runtime_error("bad central header");
        ZipCentralEntry e;
        e.version_needed = static_cast<std::uint16_t>(le(bytes, at + 6, 2));
        e.flags = static_cast<std::uint16_t>(le(bytes, at + 8, 2));
        e.method = static_cast<std::uint16_t>(le(bytes, at + 10, 2));
        e.crc = le(bytes, at + 16, 4);
        e.compressed_size = le(bytes, at + 20, 4);
        const std::size_t name_length = le(bytes, at + 28, 2);
        const std::size_t extra_length = le(bytes, at + 30, 2);
        const std::size_t comment_length = le(bytes, at + 32, 2);
        e.local_offset = le(bytes, at + 42, 4);
        e.name = bytes.substr(at + 46, name_length);
        e.extra = bytes.substr(at + 46 + name_length, extra_length);
        entries.push_back(std::move(e));
        // The fixed part is 46 bytes: with a 5-byte name, 9 bytes of extra and no comment, the
        // next header is 60 bytes on.
        at += 46 + name_length + extra_length + comment_length;
    }
    return entries;
}

ZipLocalFields read_local_fields(const std::filesystem::path& zip, const ZipCentralEntry& entry) {
    const std::string bytes = read_file(zip);
    const std::size_t at = entry.local_offset;
    if (le(bytes, at, 4) != 0x04034b50) throw std::runtime_error("bad local header");
    ZipLocalFields fields;
    fields.version_needed = static_cast<std::uint16_t>(le(bytes, at + 4, 2));
    // The lengths come from the local header itself, because its extra area may differ from the
    // central one.
    const std::size_t name_length = le(bytes, at + 26, 2);
    const std::size_t extra_length = le(bytes, at + 28, 2);
    if (at + 30 + name_length + extra_length > bytes.size()) throw std::runtime_error("short ZIP");
    fields.extra = bytes.substr(at + 30 + name_length, extra_length);
    return fields;
}

std::map<std::uint16_t, std::string> extra_fields(const std::string& extra) {
    std::map<std::uint16_t, std::string> fields;
    // Each record is a 2-byte id, a 2-byte size and the payload: 01 00 02 00 AA BB gives id 1 with
    // two bytes and moves on by 6. One to three leftover bytes make le throw, and a repeated id
    // keeps the last payload.
    for (std::size_t at = 0; at < extra.size();) {
        const auto id = static_cast<std::uint16_t>(le(extra, at, 2));
        const std::size_t size = le(extra, at + 2, 2);
        if (at + 4 + size > extra.size())
            throw std::runtime_error("extra field runs past its area");
        fields[id] = extra.substr(at + 4, size);
        at += 4 + size;
    }
    return fields;
}

// Directories get a key too, and of entries with the same name the last one wins.
std::map<std::string, std::string> zip_tree(const std::filesystem::path& zip) {
    std::map<std::string, std::string> tree;
    for (ZipItem& item : read_zip(zip))
        tree[item.name] = std::move(item.data);
    return tree;
}

}  // namespace brenmoor::testing
