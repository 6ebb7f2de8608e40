// RAR5 pieces for the decrypting view: headers decrypted where an archive encryption header
// says they are, file and service headers with a file-encryption record rewritten without it
// (and without tweaked checksums, which the core checks itself), their data decrypted.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/src/crypto/aes_cbc.h"
#include "core/src/crypto/rar5_keys.h"
#include "core/src/decrypting_view.h"
#include "core/src/failure.h"
#include "core/src/protection.h"
#include "core/src/rar5_fields.h"
#include "core/src/rar5_format.h"
#include "core/src/rar_signatures.h"
#include "core/src/windowed_file.h"

namespace brenmoor::core {
namespace {

using namespace rar5;

// Both the IV stored before an encrypted header and the padding of that header are counted in this
// unit.
constexpr std::size_t kBlock = crypto::kAesBlockSize;

// Needs at least four bytes. The cast to unsigned char keeps bytes above 0x7F from being
// sign-extended: 78 56 34 12 gives 0x12345678.
std::uint32_t le32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return value;
}

std::string le32_bytes(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::uint32_t crc_of(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The header's CRC, its size and what follows, ready to be written.
std::string framed(const std::string& body) {
    // The CRC covers the size number as well as the body, but not itself, which is the same span
    // block() checks when it reads a header.
    const std::string checked = rar5_number(body.size()) + body;
    return le32_bytes(crc_of(checked)) + checked;
}

// A file-encryption record's fields, or an archive encryption header's (which has no IV).
struct Encryption {
    std::uint64_t flags = 0;
    // The base-2 logarithm of the key derivation's iteration count, so 15 stands for 32768 rounds.
    unsigned log2_count = 0;
    std::array<std::uint8_t, crypto::kRar5SaltSize> salt{};
    crypto::AesIv iv{};
    // Empty when the flags announce no check value; the password then cannot be tested before
    // something has been decrypted with it.
    std::optional<std::array<std::uint8_t, crypto::kRar5StoredCheckSize>> check;
};

// Reads the fields in their stored order, so no step can be moved. Gives nullopt for a field that
// is cut short and for a version other than 0. Only a file's record carries an IV; under an
// archive encryption header each later header brings its own.
std::optional<Encryption> read_encryption(Rar5Fields& fields, bool with_iv) {
    const auto version = fields.number();
    const auto flags = fields.number();
    const auto count = fields.take(1);
    const auto salt = fields.take(crypto::kRar5SaltSize);
    if (!version || !flags || !count || !salt || *version != 0) return std::nullopt;
    Encryption encryption;
    encryption.flags = *flags;
    encryption.log2_count = static_cast<unsigned char>((*count)[0]);
    std::copy(salt->begin(), salt->end(), encryption.salt.begin());
    if (with_iv) {
        const auto iv = fields.take(kBlock);
        if (!iv) return std::nullopt;
        std::copy(iv->begin(), iv->end(), encryption.iv.begin());
    }
    if (*flags & CRYPT_CHECK_VALUE) {
        const auto check = fields.take(crypto::kRar5StoredCheckSize);
        if (!check) return std::nullopt;
        encryption.check.emplace();
        std::copy(check->begin(), check->end(), encryption.check->begin());
    }
    return encryption;
}

// One record of an extra area: where it lies in the area and its type.
struct ExtraRecord {
    // The range from start to end takes in the record's own size number and type, so a record that
    // is kept can be copied byte for byte.
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint64_t type = 0;
    std::string_view data;  // after the type
};

// Splits the area by each record's leading size number. An empty area gives an empty list, while
// one malformed record makes the whole result nullopt.
std::optional<std::vector<ExtraRecord>> records_of(std::string_view area) {
    std::vector<ExtraRecord> records;
    std::size_t at = 0;
    while (at < area.size()) {
        Rar5Fields record(area.substr(at));
        const auto size = record.number();
        // The size comes from the file and may be any 64-bit number, so it is compared with the
        // room left rather than added to the position, where it could wrap. A size of 0 leaves no
        // room for the type.
        if (!size || *size == 0 || *size > area.size() - at - record.position()) {
            return std::nullopt;
        }
        // The size does not count its own number: a record at 10 with a one-byte size number of 5
        // ends at 10 + 1 + 5 = 16.
        const std::size_t end = at + record.position() + static_cast<std::size_t>(*size);
        // Limited to this record, so that a type or data cut short cannot run on into the next
        // one.
        Rar5Fields fields(area.substr(at + record.position(), end - at - record.position()));
        const auto type = fields.number();
        if (!type) return std::nullopt;
        records.push_back(ExtraRecord{at, end, *type, fields.rest()});
        at = end;
    }
    return records;
}

// Where the fields of a file or service header lie in its body, as far as rewriting needs.
struct FileFields {
    std::uint64_t file_flags = 0;
    std::size_t after_flags = 0;
    std::uint64_t unpacked_size = 0;
    std::size_t crc_at = 0;  // where the CRC32 lies, when the flags say it is there
    std::uint32_t crc = 0;
    std::uint64_t method = 0;
    std::size_t name_end = 0;
};

// The fields begin at start within the body and the reader counts from there, so start is added to
// each position kept. The offsets in the result can then be used on the body directly.
std::optional<FileFields> file_fields(std::string_view body, std::size_t start) {
    Rar5Fields fields(body.substr(start));
    FileFields file;
    const auto flags = fields.number();
    if (!flags) return std::nullopt;
    file.file_flags = *flags;
    file.after_flags = start + fields.position();
    const auto unpacked = fields.number();
    const auto attributes = fields.number();
    if (!unpacked || !attributes) return std::nullopt;
    file.unpacked_size = *unpacked;
    // The modification time is read only to step over it; rewriting copies its bytes unread.
    if ((*flags & FHFL_UTIME) && !fields.u32()) return std::nullopt;
    if (*flags & FHFL_CRC32) {
        // Noted before the read, so that it points at the checksum's first byte and the four bytes
        // can be cut out later.
        file.crc_at = start + fields.position();
        const auto crc = fields.u32();
        if (!crc) return std::nullopt;
        file.crc = *crc;
    }
    const auto compression = fields.number();
    const auto host = fields.number();
    const auto name_length = fields.number();
    if (!compression || !host || !name_length || !fields.take(*name_length)) return std::nullopt;
    file.method = (*compression >> METHOD_SHIFT) & METHOD_MASK;
    // Taking the name has shown that it fits in the body, but not that it stops before the extra
    // area; rewrite_protected() tests that.
    file.name_end = start + fields.position();
    return file;
}

// Turns the archive into plain pieces, one block per call of next(). A header is read and
// decrypted first, which moves the offset to the block's data; block() then decides whether header
// and data go out unchanged or rewritten. Meeting an archive encryption header switches all later
// header reads to the encrypted form.
class Rar5Pieces : public FilePieces {
  public:
    Rar5Pieces(std::shared_ptr<WindowedFile> file, Protection& protection, ViewPass& pass)
        : FilePieces(std::move(file), protection, pass) {}

    bool next(std::vector<PlainPiece>& pieces) override {
        if (offset_ == 0) {
            pieces.push_back(file_run(0, kRar5Signature.size()));
            offset_ = kRar5Signature.size();
            return true;
        }
        // An archive encryption header adds no pieces, so the loop goes on to the header after it
        // rather than return an empty step.
        while (!ended_) {
            const std::optional<std::string> header = next_header();
            if (!header) return false;
            if (block(*header, pieces)) return true;
        }
        return false;
    }

  private:
    // The next header's whole bytes, decrypted where headers are; the file offset moves past
    // it. None at the end of the file.
    std::optional<std::string> next_header() {
        if (header_keys_ != nullptr) return next_encrypted_header();
        const auto prefix = file_->read(offset_, HEADER_PREFIX_SIZE, HEADER_PREFIX_SIZE);
        if (!prefix || prefix->empty()) return std::nullopt;
        // The size number follows the four CRC bytes. The min matters near the end of the file,
        // where substr would throw for a prefix shorter than four bytes.
        Rar5Fields size_field(prefix->substr(std::min<std::size_t>(4, prefix->size())));
        const auto size = size_field.number();
        if (!size || *size == 0 || *size > MAX_HEADER_SIZE) return std::nullopt;
        // The stored size counts neither the CRC nor its own number: a one-byte size number of 12
        // makes a header of 4 + 1 + 12 = 17 bytes.
        const std::size_t length = 4 + size_field.position() + static_cast<std::size_t>(*size);
        const auto whole = file_->read(offset_, length, length);
        if (!whole || whole->size() < length) return std::nullopt;
        offset_ += length;
        return std::string(*whole);
    }

    // An encrypted header is a 16-byte IV followed by ciphertext padded to whole blocks. Its
    // length is itself encrypted, so the IV and first block are read and decrypted first, and the
    // rest once the size is known.
    std::optional<std::string> next_encrypted_header() {
        const auto first = file_->read(offset_, 2 * kBlock, 2 * kBlock);
        if (!first || first->size() < 2 * kBlock) return std::nullopt;
        crypto::AesIv iv{};
        std::copy(first->begin(), first->begin() + kBlock, iv.begin());
        // One decryptor serves both reads, because in CBC the first block of the rest depends on
        // the ciphertext block before it.
        crypto::AesCbcDecryptor aes(header_keys_->key.bytes(), iv);
        std::string plain(first->substr(kBlock));
        aes.decrypt(std::span(reinterpret_cast<std::uint8_t*>(plain.data()), plain.size()));
        Rar5Fields size_field(std::string_view(plain).substr(4));
        const auto size = size_field.number();
        if (!size || *size > MAX_HEADER_SIZE) return wrong_first_header(std::move(plain));
        const std::size_t length = 4 + size_field.position() + static_cast<std::size_t>(*size);
        // Rounds up to whole cipher blocks: a length of 37 takes 48 bytes, and a length of 16
        // stays at 16.
        const std::size_t padded = (length + kBlock - 1) / kBlock * kBlock;
        if (padded > kBlock) {
            // The IV and the first cipher block have been read already, so the rest starts two
            // blocks on and is one block shorter than the padded length.
            const auto rest = file_->read(offset_ + 2 * kBlock, padded - kBlock, padded - kBlock);
            if (!rest || rest->size() < padded - kBlock) return std::nullopt;
            std::string more(*rest);
            aes.decrypt(std::span(reinterpret_cast<std::uint8_t*>(more.data()), more.size()));
            plain += more;
        }
        // Steps over the IV and the padding too, so a header of 37 bytes moves the offset by 16 +
        // 48 = 64.
        offset_ += kBlock + padded;
        // The padding must go, since block() takes its CRC over everything after the first four
        // bytes.
        plain.resize(length);
        return plain;
    }

    // The first header after an encryption header without a check value that does not decrypt
    // to a header: the password is wrong.
    std::optional<std::string> wrong_first_header(std::string plain) {
        if (first_encrypted_) refuse(RunStatus::WrongPassword, "Wrong password");
        return plain;
    }

    // The pieces of one block; false for an encryption header, which the plain bytes lack.
    bool block(const std::string& header, std::vector<PlainPiece>& pieces) {
        const bool intact = crc_of(std::string_view(header).substr(4)) == le32(header);
        // Without a check value, the first decrypted header's CRC is the test of the password. It
        // has to come before the handling of damage below, which would pass a wrong password on as
        // a broken header.
        if (header_keys_ != nullptr && first_encrypted_) {
            first_encrypted_ = false;
            if (!intact) refuse(RunStatus::WrongPassword, "Wrong password");
        }
        Rar5Fields size_field(std::string_view(header).substr(4));
        size_field.number();
        const std::string_view body = std::string_view(header).substr(4 + size_field.position());
        Rar5Fields fields(body);
        CommonFields common;
        // The sizes can be read only once the flags are known. The last test also lets
        // rewrite_protected() subtract the extra size from the body's without wrapping.
        if (!intact || !read_type_and_flags(fields, common) || !read_area_sizes(fields, common) ||
            common.extra_size > body.size() - fields.position()) {
            // Damaged: passed on as it is, for the walk to find.
            pieces.push_back(header_piece(header));
            pass_on_rest(pieces);
            return true;
        }
        if (common.type == HEAD_CRYPT) {
            open_encryption(fields);
            return false;
        }
        const bool file_like = common.type == HEAD_FILE || common.type == HEAD_SERVICE;
        if (file_like && rewrite_protected(header, body, fields.position(), common, pieces)) {
            return true;
        }
        pieces.push_back(header_piece(header));
        data_as_it_lies(common.data_size, pieces);
        if (common.type == HEAD_ENDARC) ended_ = true;
        return true;
    }

    // Derives the header keys and tests the password where a check value allows it. Only after
    // that is header_keys_ set, which makes next_header() read every following header as
    // encrypted.
    void open_encryption(Rar5Fields& fields) {
        const std::optional<Encryption> encryption = read_encryption(fields, false);
        if (!encryption) refuse(RunStatus::CorruptArchive, "Damaged RAR5 encryption header");
        const crypto::Rar5Keys& keys = protection_.keys().rar5(
            encryption->salt, encryption->log2_count, protection_.cancel_check());
        if (encryption->check) {
            switch (crypto::verify_rar5_check_value(keys, *encryption->check)) {
                case crypto::Rar5CheckVerdict::Matches:
                    break;
                case crypto::Rar5CheckVerdict::WrongPassword:
                    refuse(RunStatus::WrongPassword, "Wrong password");
                case crypto::Rar5CheckVerdict::DamagedRecord:
                    refuse(RunStatus::CorruptArchive, "Damaged RAR5 encryption header");
            }
        }
        header_keys_ = &keys;
        // With no check value, the verdict on the password is left to the next header's CRC.
        first_encrypted_ = !encryption->check;
        pass_.names_hidden = true;
    }

    // A file or service header with a file-encryption record: rewritten without it, its data
    // decrypted. False where it has none.
    bool rewrite_protected(const std::string& header, std::string_view body,
                           std::size_t fields_start, const CommonFields& common,
                           std::vector<PlainPiece>& pieces) {
        // The extra area is the tail of the body, so its start is found by counting back from the
        // end.
        const std::size_t extra_start = body.size() - static_cast<std::size_t>(common.extra_size);
        const std::string_view extra = body.substr(extra_start);
        const auto records = records_of(extra);
        if (!records) return false;
        const auto crypt = std::find_if(records->begin(), records->end(), [](const ExtraRecord& r) {
            return r.type == FHEXTRA_CRYPT;
        });
        if (crypt == records->end()) return false;
        const std::optional<FileFields> file = file_fields(body, fields_start);
        Rar5Fields crypt_fields(crypt->data);
        const std::optional<Encryption> encryption = read_encryption(crypt_fields, true);
        if (!file || !encryption || file->name_end > extra_start) {
            pieces.push_back(header_piece(header));  // the walk finds it unreadable
            pass_on_rest(pieces);
            return true;
        }
        const crypto::Rar5Keys& keys = protection_.keys().rar5(
            encryption->salt, encryption->log2_count, protection_.cancel_check());
        ProtectionFacts facts;
        if (encryption->check) {
            const auto verdict = crypto::verify_rar5_check_value(keys, *encryption->check);
            if (verdict == crypto::Rar5CheckVerdict::DamagedRecord) {
                refuse(RunStatus::CorruptArchive, "Damaged RAR5 encryption record");
            }
            // Unlike in open_encryption(), a mismatch does not refuse the archive here; it is
            // recorded for this entry and noted with the protection, and the rewriting goes on.
            facts.password_checked = verdict == crypto::Rar5CheckVerdict::Matches;
            protection_.note_check(facts.password_checked);
        }
        // Tweaked checksums are mixed with a key derived from the password, so a reader comparing
        // them with the plain data's own checksums would report a mismatch.
        const bool tweaked = (encryption->flags & CRYPT_TWEAKED) != 0;

        // The records the plain header keeps; a tweaked checksum is the core's to check.
        std::string kept_extra;
        for (const ExtraRecord& record : *records) {
            if (record.type == FHEXTRA_CRYPT) continue;
            if (tweaked && record.type == FHEXTRA_HASH) {
                Rar5Fields hash(record.data);
                const auto kind = hash.number();
                const auto digest = hash.take(32);
                if (kind && *kind == HASH_BLAKE2SP && digest) {
                    HiddenChecksum checksum{HiddenChecksum::Kind::Blake2sp, {}, &keys.hash_key};
                    std::copy(digest->begin(), digest->end(), checksum.stored.begin());
                    facts.checksum = checksum;
                }
                continue;
            }
            kept_extra.append(extra.substr(record.start, record.end - record.start));
        }
        const bool hide_crc = tweaked && (file->file_flags & FHFL_CRC32);
        // A BLAKE2sp digest found above takes precedence. The CRC32 is then still removed from the
        // header, but not handed on.
        if (hide_crc && !facts.checksum) {
            HiddenChecksum checksum{HiddenChecksum::Kind::Crc32, {}, &keys.hash_key};
            // Put back in the file's byte order; it fills only the first four bytes of the stored
            // checksum.
            const std::string crc = le32_bytes(file->crc);
            std::copy(crc.begin(), crc.end(), checksum.stored.begin());
            facts.checksum = checksum;
        }

        const DataPart part = protected_part(
            common.data_size, (common.flags & HFL_SPLIT_BEFORE) != 0,
            (common.flags & HFL_SPLIT_AFTER) != 0, [&] {
                // Stored data may be followed by cipher padding, so it is cut at the unpacked
                // size. Compressed data has no such known length, and its end is found from its
                // last block.
                const auto end = file->method == 0 ? ProtectedData::End::AtSize
                                                   : ProtectedData::End::AfterLastRar5Block;
                return std::make_shared<ProtectedData>(
                    aes_decryptor(keys.key.bytes(), encryption->iv), end, file->unpacked_size,
                    keys.key.bytes(), encryption->iv);
            });

        std::uint64_t header_flags = common.flags;
        // Flag and size number must agree: when no record is kept, both are left out, or a reader
        // would take the next field for the extra area's size.
        if (kept_extra.empty()) header_flags &= ~HFL_EXTRA;
        std::string rewritten = rar5_number(common.type) + rar5_number(header_flags);
        if (!kept_extra.empty()) rewritten += rar5_number(kept_extra.size());
        // The length is that of the data as presented, which need not equal the encrypted size in
        // the original header.
        if (common.flags & HFL_DATA) rewritten += rar5_number(part.presented.length);
        const std::uint64_t file_flags =
            hide_crc ? file->file_flags & ~FHFL_CRC32 : file->file_flags;
        rewritten += rar5_number(file_flags);
        if (hide_crc) {
            // Copies around the four CRC bytes, matching the flag cleared above. With after_flags
            // 8, crc_at 14 and name_end 40, bytes 8 to 13 and 18 to 39 are kept, 28 in all.
            rewritten.append(body.substr(file->after_flags, file->crc_at - file->after_flags));
            rewritten.append(body.substr(file->crc_at + 4, file->name_end - file->crc_at - 4));
        } else {
            rewritten.append(body.substr(file->after_flags, file->name_end - file->after_flags));
        }
        rewritten += kept_extra;

        // The body has changed, so framed() gives it a new size and CRC; the old ones would make
        // the header look damaged.
        push_protected(framed(rewritten), facts, part, pieces);
        return true;
    }

    // Null while headers are in the clear. Not owned: the keys belong to the protection's key
    // store and must stay in place while headers are read.
    const crypto::Rar5Keys* header_keys_ = nullptr;  // the archive encryption header's
    bool first_encrypted_ = false;  // the next header is the first encrypted one, unchecked
};

}  // namespace

// The source reports through protection and pass while it is read, so password checks and the mark
// for hidden names appear there only as next() reaches the blocks concerned.
std::unique_ptr<PieceSource> rar5_pieces(std::shared_ptr<WindowedFile> file, Protection& protection,
                                         ViewPass& pass) {
    return std::make_unique<Rar5Pieces>(std::move(file), protection, pass);
}

}  // namespace brenmoor::core
