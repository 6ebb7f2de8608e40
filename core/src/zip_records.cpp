#include "core/src/zip_records.h"

#include <stdexcept>
#include <vector>

#include "core/src/failure.h"
#include "core/src/platform/platform.h"

namespace brenmoor::core {
namespace {

// Signatures are written low byte first, so each starts with the bytes 50 4B, "PK".
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kDescriptorSignature = 0x08074b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;

constexpr std::uint16_t kVersion20 = 20;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint16_t kVersionAes = 51;
constexpr std::uint16_t kMadeByUnix = 3 << 8;
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kDescriptorFlag = 0x0008;
constexpr std::uint16_t kUtf8NameFlag = 0x0800;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kAesMethod = 99;
constexpr std::uint16_t kTimestampField = 0x5455;
constexpr std::uint16_t kNtfsField = 0x000A;
constexpr std::uint16_t kNtfsTimesTag = 0x0001;
constexpr std::uint16_t kAesField = 0x9901;
constexpr std::uint16_t kAesVendorVersion = 2;  // AE-2: no CRC, the tag checks the data
constexpr std::uint16_t kAesVendor = 'A' | ('E' << 8);
constexpr std::uint8_t kAesStrength256 = 3;
constexpr std::uint16_t kZip64Field = 0x0001;
constexpr std::uint32_t kDosDirectory = 0x10;
constexpr std::uint32_t kUnixDirectory = 0040000;
constexpr std::uint32_t kUnixFile = 0100000;
constexpr std::uint64_t kMax16 = 0xFFFF;
constexpr std::uint64_t kMax32 = 0xFFFFFFFF;
constexpr std::size_t kVersionNeededAt = 4;  // in the local header
// A FILETIME counts 100 ns units since 1601-01-01, this many seconds before Unix time starts.
constexpr std::int64_t kFiletimeEpoch = 11644473600;
constexpr std::uint64_t kFiletimeUnits = 10000000;

// The extra fields are of fixed sizes, so the extra area's 16-bit length always holds them; the
// name is the one field of a size of its own (check_describable), and no comment is written.
constexpr std::uint64_t kTimestampFieldSize = 4 + 5;
constexpr std::uint64_t kNtfsTimesSize = 3 * 8;
constexpr std::uint64_t kNtfsFieldSize = 4 + 4 + 4 + kNtfsTimesSize;
constexpr std::uint64_t kAesFieldSize = 4 + 7;
constexpr std::uint64_t kZip64FieldMaxSize = 4 + 3 * 8;
static_assert(kTimestampFieldSize + kNtfsFieldSize + kAesFieldSize + kZip64FieldMaxSize <= kMax16);

class Bytes {
  public:
    // A value a 16-bit field cannot hold is a fault of this writer: never written cut short.
    Bytes& u16(std::uint64_t value) {
        if (value > kMax16) throw std::logic_error("ZIP field out of range");
        return put(value, 2);
    }
    Bytes& u32(std::uint64_t value) { return put(value, 4); }
    Bytes& u64(std::uint64_t value) { return put(value, 8); }
    Bytes& text(const std::string& text) {
        out_ += text;
        return *this;
    }
    std::string take() { return std::move(out_); }
    std::size_t size() const { return out_.size(); }

  private:
    // Writes the low `count` bytes, lowest first: 0x1234 as two bytes becomes 34 12. Higher bits
    // are dropped, so callers must clamp larger values first.
    Bytes& put(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i)
            out_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return *this;
    }
    std::string out_;
};

struct DosTime {
    std::uint16_t time = 0;
    std::uint16_t date = (1 << 5) | 1;  // 1980-01-01 00:00
};

// The local time as MS-DOS keeps it, held to the years it can hold.
DosTime dos_time(const std::optional<std::time_t>& mtime) {
    DosTime dos;
    std::tm tm{};
    // An absent time, a failed conversion and a year before 1980 all give the default date.
    if (!mtime || !platform::local_time(*mtime, tm) || tm.tm_year < 80) return dos;
    if (tm.tm_year > 207) {
        dos.time = (23 << 11) | (59 << 5) | 29;  // 23:59:58
        dos.date = (127 << 9) | (12 << 5) | 31;  // 2107-12-31
        return dos;
    }
    // Seconds are halved to fit five bits, so odd ones round down: 13:45:31 becomes 0x6DAF and
    // reads back as 13:45:30.
    dos.time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    // Years count from 1980 and months from one, while tm_mon counts from zero: 2024-03-15 becomes
    // 0x586F.
    dos.date =
        static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    return dos;
}

bool is_ascii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

std::uint16_t flags_of(const ZipRecord& record) {
    std::uint16_t flags = record.entry.directory ? 0 : kDescriptorFlag;
    if (!is_ascii(record.entry.name)) flags |= kUtf8NameFlag;
    if (record.aes_salt) flags |= kEncryptedFlag;
    return flags;
}

// What extracting the entry needs, the same in both headers: AES, or ZIP64 where its sizes need
// it or its offset, which only the central directory holds.
std::uint16_t version_needed(const ZipRecord& record) {
    if (record.aes_salt) return kVersionAes;
    return record.zip64() || record.offset >= kMax32 ? kVersionZip64 : kVersion20;
}

std::uint16_t method_of(const ZipRecord& record) {
    if (record.aes_salt) return kAesMethod;
    return record.entry.directory ? kStored : kDeflated;
}

// AE-2 leaves the CRC out: a CRC of the plaintext would tell something of small files.
std::uint32_t crc_field(const ZipRecord& record) {
    return record.aes_salt ? 0 : record.crc;
}

// The AES field of a protected file, the same in both headers: AE-2, AES-256, and the method
// the data was compressed with.
std::string aes_field(const ZipRecord& record) {
    if (!record.aes_salt) return {};
    return Bytes()
        .u16(kAesField)
        .u16(kAesFieldSize - 4)
        .u16(kAesVendorVersion)
        .u16(kAesVendor)
        .text(std::string(1, static_cast<char>(kAesStrength256)))
        .u16(kDeflated)
        .take();
}

// The extended timestamp keeps seconds since 1970 in 32 bits, which 7-Zip and bsdtar read as
// unsigned, up to 2106; unzip takes the DOS time instead past 2038. A time before 1970 would
// read as one after 2038, so there is none for it.
bool timestamp_holds(std::time_t mtime) {
    return mtime >= 0 && static_cast<std::uint64_t>(mtime) <= kMax32;
}

std::string timestamp_field(const ZipEntry& entry) {
    if (!entry.mtime || !timestamp_holds(*entry.mtime)) return {};
    return Bytes()
        .u16(kTimestampField)
        .u16(kTimestampFieldSize - 4)
        .text(std::string(1, '\x01'))
        .u32(static_cast<std::uint64_t>(*entry.mtime))
        .take();
}

// The time as a FILETIME; none where it does not fit one, nor for 0, Windows' "no time".
std::optional<std::uint64_t> filetime(std::time_t mtime) {
    if (mtime <= -kFiletimeEpoch || mtime > INT64_MAX - kFiletimeEpoch) return std::nullopt;
    const auto seconds = static_cast<std::uint64_t>(mtime + kFiletimeEpoch);
    if (seconds > UINT64_MAX / kFiletimeUnits) return std::nullopt;
    return seconds * kFiletimeUnits;
}

// The NTFS field, for a time that came as a FILETIME: 7-Zip and Windows read it whole, at any
// date from 1601 on. It has no room to leave the access and creation times out, so they are the
// modification time too; zeros would read as no time, or as 1601.
std::string ntfs_field(const ZipEntry& entry) {
    if (!entry.windows_time || !entry.mtime) return {};
    const std::optional<std::uint64_t> value = filetime(*entry.mtime);
    if (!value) return {};
    return Bytes()
        .u16(kNtfsField)
        .u16(kNtfsFieldSize - 4)
        .u32(0)  // reserved
        .u16(kNtfsTimesTag)
        .u16(kNtfsTimesSize)
        .u64(*value)
        .u64(*value)
        .u64(*value)
        .take();
}

// The same in both headers.
std::string time_fields(const ZipEntry& entry) {
    return timestamp_field(entry) + ntfs_field(entry);
}

// The shared start of both headers: version needed to extract through the name's length.
Bytes& common_fields(Bytes& out, const ZipRecord& record, std::uint16_t version, std::uint32_t crc,
                     std::uint64_t compressed, std::uint64_t size) {
    const DosTime dos = dos_time(record.entry.mtime);
    return out.u16(version)
        .u16(flags_of(record))
        .u16(method_of(record))
        .u16(dos.time)
        .u16(dos.date)
        .u32(crc)
        .u32(compressed)
        .u32(size)
        .u16(record.entry.name.size());
}

}  // namespace

void check_describable(const ZipEntry& entry) {
    if (entry.name.size() > kMax16) {
        throw Failure(RunStatus::UnsupportedEntry, "Entry name is too long for ZIP",
                      RefusalKind::NameTooLong, {});
    }
}

bool ZipRecord::zip64() const {
    return !entry.directory && entry.declared_size >= kZip64EntrySize;
}

std::string local_header(const ZipRecord& record) {
    std::string extra = time_fields(record.entry) + aes_field(record);
    if (record.zip64()) {
        // The sizes come in the descriptor, as 64-bit numbers because this field is here.
        extra += Bytes().u16(kZip64Field).u16(16).u64(0).u64(0).take();
    }
    Bytes out;
    out.u32(kLocalSignature);
    const std::uint64_t unknown = record.zip64() ? kMax32 : 0;
    common_fields(out, record, version_needed(record), 0, unknown, unknown);
    return out.u16(extra.size()).text(record.entry.name).text(extra).take();
}

void locate_local_header(ZipRecord& record, std::uint64_t offset, std::string& header) {
    record.offset = offset;
    const std::uint16_t version = version_needed(record);
    header[kVersionNeededAt] = static_cast<char>(version & 0xFF);
    header[kVersionNeededAt + 1] = static_cast<char>(version >> 8);
}

DataDescriptor data_descriptor(const ZipRecord& record) {
    DataDescriptor descriptor;
    const auto put = [&](std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) {
            descriptor.bytes[descriptor.size++] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    const int size_bytes = record.zip64() ? 8 : 4;
    put(kDescriptorSignature, 4);
    put(crc_field(record), 4);
    put(record.compressed_size, size_bytes);
    put(record.size, size_bytes);
    return descriptor;
}

std::string central_header(const ZipRecord& record) {
    Bytes zip64;
    const bool big_sizes = record.zip64();
    if (big_sizes) zip64.u64(record.size).u64(record.compressed_size);
    if (record.offset >= kMax32) zip64.u64(record.offset);
    std::string extra = time_fields(record.entry) + aes_field(record);
    if (zip64.size() > 0) {
        const std::size_t size = zip64.size();
        extra += Bytes().u16(kZip64Field).u16(size).take();
        extra += zip64.take();
    }
    const std::uint32_t type = record.entry.directory ? kUnixDirectory : kUnixFile;
    const std::uint32_t attributes =
        ((type | record.entry.permissions) << 16) | (record.entry.directory ? kDosDirectory : 0);
    Bytes out;
    out.u32(kCentralSignature).u16(kMadeByUnix | version_needed(record));
    common_fields(out, record, version_needed(record), crc_field(record),
                  big_sizes ? kMax32 : record.compressed_size, big_sizes ? kMax32 : record.size);
    return out.u16(extra.size())
        .u16(0)  // comment
        .u16(0)  // disk
        .u16(0)  // internal attributes
        .u32(attributes)
        .u32(record.offset >= kMax32 ? kMax32 : record.offset)
        .text(record.entry.name)
        .text(extra)
        .take();
}

std::string end_records(std::uint64_t entries, std::uint64_t directory_offset,
                        std::uint64_t directory_size) {
    const bool zip64 = entries >= kMax16 || directory_offset >= kMax32 || directory_size >= kMax32;
    Bytes out;
    if (zip64) {
        // The ZIP64 end record is taken to start right after the directory, so these bytes must be
        // written there with nothing between.
        const std::uint64_t end_offset = directory_offset + directory_size;
        // The 44 counts what follows the length field itself: 2 + 2 + 4 + 4 and four 8-byte
        // values.
        out.u32(kZip64EndSignature)
            .u64(44)
            .u16(kMadeByUnix | kVersionZip64)
            .u16(kVersionZip64)
            .u32(0)
            .u32(0)
            .u64(entries)
            .u64(entries)
            .u64(directory_size)
            .u64(directory_offset);
        // The locator lets a reader going backwards from the end find the ZIP64 record; the final
        // 1 is the number of disks.
        out.u32(kZip64LocatorSignature).u32(0).u64(end_offset).u32(1);
    }
    // A field too small for its value says so with all bits set; ZIP64's record has the value.
    const auto clamp16 = [](std::uint64_t value) { return value >= kMax16 ? kMax16 : value; };
    // Each field is clamped on its own: 70000 entries in a small archive mark only the counts,
    // while size and offset keep their real values.
    const auto clamp32 = [](std::uint64_t value) { return value >= kMax32 ? kMax32 : value; };
    return out.u32(kEndSignature)
        .u16(0)
        .u16(0)
        .u16(clamp16(entries))
        .u16(clamp16(entries))
        .u32(clamp32(directory_size))
        .u32(clamp32(directory_offset))
        .u16(0)
        .take();
}

}  // namespace brenmoor::core
