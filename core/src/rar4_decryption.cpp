// RAR 1.5-4.x pieces for the decrypting view: with the main header's password flag, each later
// block decrypted from its salt and AES-128 (and the flag cleared); file headers with the
// password flag rewritten without it and without their salt, their data decrypted with the
// cipher of their version (AES-128 from RAR 2.9, the RAR 2.0 cipher, the RAR 1.5 cipher); every
// block with the CRC libarchive's reader checks.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "core/src/crypto/aes_cbc.h"
#include "core/src/crypto/rar3_keys.h"
#include "core/src/decrypting_view.h"
#include "core/src/failure.h"
#include "core/src/protection.h"
#include "core/src/rar4_block.h"
#include "core/src/rar4_format.h"
#include "core/src/rar_signatures.h"
#include "core/src/windowed_file.h"

namespace brenmoor::core {
namespace {

using namespace rar4;

constexpr std::size_t kBlock = crypto::kAesBlockSize;

void put_le(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The CRC of a rewritten header, over all of it as libarchive checks it.
void set_crc(std::string& header) {
    put_le(header, 0, rar4_header_crc(header), 2);
}

class Rar4Pieces : public FilePieces {
  public:
    Rar4Pieces(std::shared_ptr<WindowedFile> file, Protection& protection, ViewPass& pass)
        : FilePieces(std::move(file), protection, pass) {}

    bool next(std::vector<PlainPiece>& pieces) override {
        if (offset_ == 0) {
            pieces.push_back(file_run(0, kRar4Signature.size()));
            offset_ = kRar4Signature.size();
            return true;
        }
        if (ended_) return false;
        const std::optional<std::string> header =
            headers_encrypted_ ? next_encrypted_header() : next_clear_header();
        if (!header) {
            if (ends_unmarked()) {
                pieces.push_back(header_piece(end_block()));
                ended_ = true;
                return true;
            }
            pass_on_rest(pieces);
            return !pieces.empty();
        }
        block(*header, pieces);
        return true;
    }

    // RAR 2.x writes no end block, and libarchive's reader takes the end of the bytes after
    // an old block for a truncated archive; an archive that is not a volume ends where its
    // last sound block does. A volume's end is left for the walk to tell.
    bool ends_unmarked() const { return !volume_ && offset_ == file_->size(); }

    static std::string end_block() {
        std::string block(BASE_SIZE, '\0');
        block[2] = static_cast<char>(ENDARC_HEAD);
        put_le(block, 5, BASE_SIZE, 2);
        set_crc(block);
        return block;
    }

  private:
    std::optional<std::string> next_clear_header() {
        const auto base_bytes = file_->read(offset_, BASE_SIZE, BASE_SIZE);
        if (!base_bytes || base_bytes->size() < BASE_SIZE) return std::nullopt;
        const Rar4Base base = decode_rar4_base(*base_bytes);
        if (base.type == MARK_HEAD || base.header_size < BASE_SIZE) return std::nullopt;
        const auto whole = file_->read(offset_, base.header_size, base.header_size);
        if (!whole || whole->size() < base.header_size) return std::nullopt;
        offset_ += base.header_size;
        return std::string(*whole);
    }

    // A salt, then the header encrypted with the salt's key and padded to whole blocks.
    std::optional<std::string> next_encrypted_header() {
        const auto first = file_->read(offset_, SALT_SIZE + kBlock, SALT_SIZE + kBlock);
        if (!first || first->size() < SALT_SIZE + kBlock) return std::nullopt;
        const crypto::Rar3Keys& keys = protection_.keys().rar3(
            bytes_of(first->substr(0, SALT_SIZE)), protection_.cancel_check());
        crypto::AesCbcDecryptor aes(keys.key.bytes(), keys.iv.bytes());
        std::string plain(first->substr(SALT_SIZE));
        aes.decrypt(std::span(reinterpret_cast<std::uint8_t*>(plain.data()), plain.size()));
        const Rar4Base base = decode_rar4_base(plain);
        if (base.header_size < BASE_SIZE) return not_a_header();
        const std::size_t size = static_cast<std::size_t>(base.header_size);
        const std::size_t padded = (size + kBlock - 1) / kBlock * kBlock;
        if (padded > kBlock) {
            const auto rest =
                file_->read(offset_ + SALT_SIZE + kBlock, padded - kBlock, padded - kBlock);
            if (!rest || rest->size() < padded - kBlock) return not_a_header();
            std::string more(*rest);
            aes.decrypt(std::span(reinterpret_cast<std::uint8_t*>(more.data()), more.size()));
            plain += more;
        }
        offset_ += SALT_SIZE + padded;
        plain.resize(size);
        return plain;
    }

    // The first header after the main header that does not decrypt to one: with no check
    // value, that tells the password is wrong. Later, it is damage for the walk to find.
    std::optional<std::string> not_a_header() {
        if (first_encrypted_) refuse(RunStatus::WrongPassword, "Wrong password");
        return std::nullopt;
    }

    void block(std::string header, std::vector<PlainPiece>& pieces) {
        const Rar4Base base = decode_rar4_base(header);
        const std::optional<Rar4Block> decoded = decode_rar4_header(header, offset_);
        const std::optional<std::uint16_t> checked =
            decoded ? libarchive_crc(header, *decoded) : std::nullopt;
        const bool intact = rar4_header_crc_matches(header, base.type, base.flags) ||
                            (checked && *checked == base.crc);
        if (first_encrypted_) {
            // No check value: a first header that does not decrypt to one tells.
            first_encrypted_ = false;
            if (!intact) refuse(RunStatus::WrongPassword, "Wrong password");
        }
        if (!intact || !checked) {
            pieces.push_back(header_piece(std::move(header)));  // the walk finds it damaged
            pass_on_rest(pieces);
            return;
        }
        if (decoded->type == MAIN_HEAD) volume_ = decoded->has(MHD_VOLUME);
        if (decoded->type == MAIN_HEAD && decoded->has(MHD_PASSWORD)) {
            return open_encryption(std::move(header), *decoded, pieces);
        }
        if (decoded->file && decoded->file->has(FHD_PASSWORD)) {
            return rewrite_protected(std::move(header), *decoded, pieces);
        }
        put_le(header, 0, *checked, 2);
        pieces.push_back(header_piece(std::move(header)));
        data_as_it_lies(decoded->data_size, pieces);
        if (decoded->type == ENDARC_HEAD) ended_ = true;
    }

    // The CRC libarchive's reader checks a block against, which RAR 2.x's own do not match:
    // over the whole header and, for an old block, its data after it. The second decoder,
    // which accepts RAR 2.x's, cannot read a protected archive.
    std::optional<std::uint16_t> libarchive_crc(std::string_view header, const Rar4Block& block) {
        const std::uint16_t of_header = rar4_header_crc(header);
        if (!rar4_crc_covers_data(block.type) || block.data_size == 0) return of_header;
        const std::optional<std::uint32_t> of_data = file_->crc32(offset_, block.data_size);
        if (!of_data) return std::nullopt;
        const uLong of_both = crc32_combine(
            crc32(0L, reinterpret_cast<const Bytef*>(header.data() + 2),
                  static_cast<uInt>(header.size() - 2)),
            *of_data, static_cast<z_off_t>(block.data_size));
        return static_cast<std::uint16_t>(of_both & 0xFFFFu);
    }

    // The main header of an archive whose later headers are encrypted, as a plain one's.
    void open_encryption(std::string header, const Rar4Block& main,
                         std::vector<PlainPiece>& pieces) {
        put_le(header, 3, main.flags & ~MHD_PASSWORD, 2);
        set_crc(header);
        pieces.push_back(header_piece(std::move(header)));
        headers_encrypted_ = true;
        first_encrypted_ = true;
        pass_.names_hidden = true;
    }

    std::unique_ptr<StreamDecryptor> decryptor_for(const Rar4FileHeader& file,
                                                   std::string_view salt) {
        if (file.unpack_version >= VERSION_29) {
            const crypto::Rar3Keys& keys =
                protection_.keys().rar3(bytes_of(salt), protection_.cancel_check());
            return aes_decryptor(keys.key.bytes(), keys.iv.bytes());
        }
        // RAR 1.5 and 2.0 keyed with the password's bytes in the DOS code page.
        const std::optional<crypto::Secret>& password = protection_.dos_password();
        if (!password) {
            throw Failure(RunStatus::WrongPassword, "Wrong password or damaged archive",
                          RefusalKind::PasswordOrDamage, {});
        }
        return file.unpack_version >= VERSION_20 ? rar20_decryptor(password->bytes())
                                                 : rar15_decryptor(password->bytes());
    }

    // A file header with the password flag: rewritten without it and without its salt, its
    // data decrypted.
    void rewrite_protected(std::string header, const Rar4Block& block,
                           std::vector<PlainPiece>& pieces) {
        const Rar4FileHeader& file = *block.file;
        const std::size_t name_at =
            BASE_SIZE + FILE_FIELDS_SIZE + (file.has(FHD_LARGE) ? LARGE_SIZES_SIZE : 0);
        const std::size_t salt_at = name_at + file.name.size();
        const std::string salt =
            file.has(FHD_SALT) ? header.substr(salt_at, SALT_SIZE) : std::string();

        const DataPart part = protected_part(
            block.data_size, file.has(FHD_SPLIT_BEFORE), file.has(FHD_SPLIT_AFTER), [&] {
                const auto end =
                    file.stored() ? ProtectedData::End::AtSize : ProtectedData::End::WithCiphertext;
                return std::make_shared<ProtectedData>(
                    decryptor_for(file, salt), end, file.unpacked_size,
                    std::span<const std::uint8_t>(), std::span<const std::uint8_t>());
            });

        if (file.has(FHD_SALT)) header.erase(salt_at, SALT_SIZE);
        const std::uint16_t flags = block.flags & ~(FHD_PASSWORD | FHD_SALT);
        put_le(header, 3, flags, 2);
        put_le(header, 5, header.size(), 2);
        put_le(header, 7, part.presented.length & 0xFFFFFFFFu, 4);
        if (file.has(FHD_LARGE)) put_le(header, 32, part.presented.length >> 32, 4);
        set_crc(header);

        push_protected(std::move(header), ProtectionFacts{}, part, pieces);
    }

    bool headers_encrypted_ = false;
    bool volume_ = false;  // the main header's volume flag
    bool first_encrypted_ = false;  // the next block is the first encrypted header
};

}  // namespace

std::unique_ptr<PieceSource> rar4_pieces(std::shared_ptr<WindowedFile> file, Protection& protection,
                                         ViewPass& pass) {
    return std::make_unique<Rar4Pieces>(std::move(file), protection, pass);
}

}  // namespace brenmoor::core
