/*
 * Encrypts an archive in two passes with the plain writers between them. The first pass works on a
 * copy: it replaces the data of each marked entry with ciphertext, puts the plaintext's size and
 * checksum in the entry, and clears `encryption` so that write_rar4 and write_rar5 don't call back
 * into here. The second pass runs when `encrypted_headers` is set; it walks the finished plain
 * bytes block by block and encrypts the headers, so it depends on the exact field order the plain
 * writers use. Both passes share one KeyCache, and for RAR5 one IvSequence, so the header IVs
 * carry on where the data IVs stopped.
 */
#include "tests/support/rar_encryption.h"

#include <nettle/sha2.h>

#include <span>
#include <stdexcept>

#include "core/src/crypto/aes_cbc.h"
#include "core/src/crypto/key_cache.h"
#include "core/src/crypto/rar15_cipher.h"
#include "core/src/crypto/rar20_cipher.h"
#include "core/src/crypto/rar5_checksums.h"
#include "tests/support/hex.h"

namespace brenmoor::testing {
namespace {

using namespace core::crypto;

// Rounds up to whole cipher blocks with zero bytes: 17 bytes become 32, while 16 stay 16 and an
// empty string stays empty.
std::string padded(std::string data) {
    data.resize((data.size() + kAesBlockSize - 1) / kAesBlockSize * kAesBlockSize, '\0');
    return data;
}

// Goes from the highest byte down, so the bytes 34 12 give 0x1234. Reading past the end throws
// through at().
std::uint64_t read_le(const std::string& s, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(s.at(at + static_cast<std::size_t>(i)));
    return value;
}

// Takes seven bits from each byte, lowest group first, until one has its top bit clear: 81 01
// gives 1 + (1 << 7) = 129. `at` ends just after the number, so callers can also use this to step
// over a field they don't need.
std::uint64_t read_vint(const std::string& s, std::size_t& at) {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(s.at(at++));
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return value;
    }
}

// The archive must have its `encryption` set, and the reference returned lives no longer than the
// archive.
const RarEncryption& encryption_of(const RarArchive& archive) {
    const RarEncryption& e = *archive.encryption;
    // Both salts are checked whichever format is written. rar5_keys depends on this, as it makes a
    // span of fixed size from the salt's bare pointer.
    if (e.rar5_salt.size() != kRar5SaltSize || e.rar4_salt.size() != kRar3SaltSize)
        throw std::invalid_argument("fixture salts of the wrong size");
    return e;
}

// Every IV a fixture needs, different from each other and the same on every run.
class IvSequence {
  public:
    AesIv next() {
        AesIv iv{};
        // 29 is odd, so the first byte differs for each of the first 256 IVs: the first IV starts
        // with A5, the second with A5 ^ 1D = B8.
        for (std::size_t i = 0; i < iv.size(); ++i)
            iv[i] = static_cast<std::uint8_t>(0xA5 ^ (count_ * 29 + i * 7));
        ++count_;
        return iv;
    }

  private:
    std::size_t count_ = 0;
};

std::string as_string(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// ---- RAR 1.5-4.x ----

std::string encrypt_rar4_data(const RarEntry& e, const RarEncryption& settings, KeyCache& keys) {
    const std::span<const std::uint8_t> password = byte_span(settings.password);
    if (e.rar4_version >= 29) {
        std::string data = padded(e.data);
        // The IV comes out of the key derivation together with the key, so entries with the same
        // salt all start from the same IV.
        const Rar3Keys& k = keys.rar3(byte_span(settings.rar4_salt), {});
        AesCbcEncryptor(k.key.bytes(), k.iv.bytes()).encrypt(byte_span(data));
        return data;
    }
    if (e.rar4_version >= 20) {
        std::string data = padded(e.data);
        Rar20Cipher(password).encrypt(byte_span(data));
        return data;
    }
    // This cipher takes the data at its own length, so nothing is padded and the packed size stays
    // the same.
    std::string data = e.data;
    Rar15Cipher(password).crypt(byte_span(data));
    return data;
}

RarArchive with_rar4_data_encrypted(const RarArchive& archive, KeyCache& keys) {
    const RarEncryption& settings = encryption_of(archive);
    RarArchive out = archive;
    // Without this write_rar4 would hand the copy straight back to write_encrypted_rar4.
    out.encryption.reset();
    for (RarEntry& e : out.entries) {
        if (!e.encrypted) continue;
        // Size and CRC have to be taken before the data is replaced: five bytes of plaintext
        // become 16 of ciphertext, and the header must still say five. Values already set, as for
        // compressed entries, are kept.
        e.declared_size = e.declared_size.value_or(e.data.size());
        e.data_crc = e.data_crc.value_or(crc32_of(e.data));
        // An empty salt makes rar4_file_block leave out both the salt flag and the salt, which
        // versions below 29 don't use.
        e.rar4_salt = e.rar4_version >= 29 ? settings.rar4_salt : "";
        e.data = encrypt_rar4_data(e, settings, keys);
    }
    return out;
}

// Every block after the main header becomes the salt, then the block's header encrypted with
// the salt's key and IV (padded to 16), then its data as it was.
std::string encrypt_rar4_headers(const std::string& plain, const RarEncryption& settings,
                                 KeyCache& keys) {
    const Rar3Keys& k = keys.rar3(byte_span(settings.rar4_salt), {});
    // The signature takes 7 bytes and the main block's size is at its offset 5. A main block
    // without a comment has 13 bytes, so the first block to encrypt starts at 20.
    const std::size_t main_end = 7 + read_le(plain, 7 + 5, 2);
    std::string out = plain.substr(0, main_end);
    for (std::size_t at = main_end; at < plain.size();) {
        const std::uint64_t type = read_le(plain, at + 2, 1);
        const std::uint64_t flags = read_le(plain, at + 3, 2);
        const std::size_t size = read_le(plain, at + 5, 2);
        // With flag 0x8000 the four bytes after the 7-byte base block give the size of the data
        // behind the header.
        std::uint64_t data = (flags & 0x8000) != 0 ? read_le(plain, at + 7, 4) : 0;
        // In a file header with 64-bit sizes, the high half of the packed size follows 7 + 25
        // bytes of fixed fields, at offset 32.
        if (type == 0x74 && (flags & 0x0100) != 0) data += read_le(plain, at + 32, 4) << 32;
        // The size field inside the header still counts the unpadded bytes; the padding shows only
        // in the encrypted form.
        std::string header = padded(plain.substr(at, size));
        AesCbcEncryptor(k.key.bytes(), k.iv.bytes()).encrypt(byte_span(header));
        out += settings.rar4_salt + header + plain.substr(at + size, data);
        // Steps by the plain sizes, since `at` is a position in `plain` and not in the longer
        // output.
        at += size + data;
    }
    return out;
}

// ---- RAR5 ----

std::string check_value_field(const Rar5Keys& keys) {
    // The field is the check value followed by the first four bytes of its SHA-256, which let a
    // reader notice a damaged check value before it judges a password by it.
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_ctx sha;
    sha256_init(&sha);
    sha256_update(&sha, keys.check.size(), keys.check.data());
    sha256_digest(&sha, sizeof digest, digest);
    return as_string(keys.check.bytes()) + std::string(reinterpret_cast<char*>(digest), 4);
}

// The salt's size must have been checked by encryption_of before this is called.
const Rar5Keys& rar5_keys(const RarEncryption& settings, KeyCache& keys) {
    return keys.rar5(std::span<const std::uint8_t, kRar5SaltSize>(
                         byte_span(settings.rar5_salt).data(), kRar5SaltSize),
                     settings.rar5_kdf_log2, {});
}

// Tweaked checksums are mixed with a key-derived value, so the header doesn't give away the
// plaintext's CRC. The choice here must match the 0x0003 flags in the entry's encryption record.
std::uint32_t stored_crc(const RarEncryption& settings, KeyCache& keys, std::uint32_t crc) {
    return settings.rar5_tweaked_checksums
               ? rar5_stored_crc32(rar5_keys(settings, keys).hash_key, crc)
               : crc;
}

RarArchive with_rar5_data_encrypted(const RarArchive& archive, KeyCache& keys, IvSequence& ivs) {
    const RarEncryption& settings = encryption_of(archive);
    const Rar5Keys& k = rar5_keys(settings, keys);
    RarArchive out = archive;
    out.encryption.reset();
    // rar5_archive_head writes this header first and in the clear, because a reader needs its salt
    // and round count to decrypt the headers after it.
    if (out.encrypted_headers) {
        std::string fields = rar5_vint(0) + rar5_vint(0x0001);  // AES-256, check value
        fields.push_back(static_cast<char>(settings.rar5_kdf_log2));
        out.rar5_encryption_header = fields + settings.rar5_salt + check_value_field(k);
    }
    for (RarEntry& e : out.entries) {
        if (!e.encrypted) continue;
        // An IV is used up just for the entries that are encrypted, so plain entries in between
        // don't change the bytes of the others.
        const AesIv iv = ivs.next();
        std::string record =
            rar5_vint(0) + rar5_vint(settings.rar5_tweaked_checksums ? 0x0003 : 0x0001);
        record.push_back(static_cast<char>(settings.rar5_kdf_log2));
        record += settings.rar5_salt + as_string(iv) + check_value_field(k);
        e.rar5_encryption_record = record;
        e.declared_size = e.declared_size.value_or(e.data.size());
        // This is the plaintext's CRC, so it has to be worked out before `data` takes the place of
        // `e.data`.
        e.data_crc = stored_crc(settings, keys, e.data_crc.value_or(crc32_of(e.data)));
        std::string data = padded(e.data);
        AesCbcEncryptor(k.key.bytes(), iv).encrypt(byte_span(data));
        e.data = data;
    }
    return out;
}

// Every header after the encryption header becomes a fresh IV, then the header encrypted with
// it (padded to 16), then its data as it was.
std::string encrypt_rar5_headers(const std::string& plain, const RarEncryption& settings,
                                 KeyCache& keys, IvSequence& ivs) {
    const Rar5Keys& k = rar5_keys(settings, keys);
    // Skips the RAR5 signature, which has eight bytes.
    std::size_t at = 8;
    std::string out = plain.substr(0, at);
    bool first = true;
    while (at < plain.size()) {
        std::size_t pos = at + 4;
        const std::uint64_t size = read_vint(plain, pos);
        // The size counts from the byte after itself, so the header's end is measured from `pos`
        // once the CRC and the size have been read.
        const std::size_t end = pos + size;
        read_vint(plain, pos);  // type
        const std::uint64_t flags = read_vint(plain, pos);
        // The size of the extra area stands before the data size and must be read to get to it.
        if ((flags & 0x0001) != 0) read_vint(plain, pos);
        const std::uint64_t data = (flags & 0x0002) != 0 ? read_vint(plain, pos) : 0;
        std::string header = plain.substr(at, end - at);
        if (first) {
            out += header;  // the encryption header itself stays in the clear
            first = false;
        } else {
            const AesIv iv = ivs.next();
            header = padded(header);
            AesCbcEncryptor(k.key.bytes(), iv).encrypt(byte_span(header));
            out += as_string(iv) + header;
        }
        out += plain.substr(end, data);
        at = end + data;
    }
    return out;
}

}  // namespace

// Needs `archive.encryption` to be set, as write_rar4 makes sure before it calls this.
std::string write_encrypted_rar4(const RarArchive& archive) {
    KeyCache keys(Secret(archive.encryption->password.data(), archive.encryption->password.size()));
    const std::string plain = write_rar4(with_rar4_data_encrypted(archive, keys));
    return archive.encrypted_headers ? encrypt_rar4_headers(plain, *archive.encryption, keys)
                                     : plain;
}

std::vector<std::string> write_encrypted_rar4_volumes(const RarArchive& archive,
                                                      std::size_t volume_data) {
    KeyCache keys(Secret(archive.encryption->password.data(), archive.encryption->password.size()));
    std::vector<std::string> files;
    // The data is encrypted before the split, so a cut may fall anywhere in the ciphertext, even
    // inside a cipher block; a reader has to join the parts before decrypting.
    for (const std::string& plain :
         write_rar4_volumes(with_rar4_data_encrypted(archive, keys), volume_data)) {
        files.push_back(archive.encrypted_headers
                            ? encrypt_rar4_headers(plain, *archive.encryption, keys)
                            : plain);
    }
    return files;
}

std::string write_encrypted_rar5(const RarArchive& archive) {
    KeyCache keys(Secret(archive.encryption->password.data(), archive.encryption->password.size()));
    IvSequence ivs;
    const std::string plain = write_rar5(with_rar5_data_encrypted(archive, keys, ivs));
    return archive.encrypted_headers ? encrypt_rar5_headers(plain, *archive.encryption, keys, ivs)
                                     : plain;
}

std::vector<std::string> write_encrypted_rar5_volumes(const RarArchive& archive,
                                                      std::size_t volume_data) {
    const RarEncryption& settings = encryption_of(archive);
    KeyCache keys(Secret(settings.password.data(), settings.password.size()));
    // One sequence serves all volumes, so a later volume's headers don't start again with the
    // first volume's IVs.
    IvSequence ivs;
    std::vector<std::string> files;
    for (RarArchive& volume :
         split_into_volumes(with_rar5_data_encrypted(archive, keys, ivs), volume_data)) {
        // A part before the last carries the checksum of its own (encrypted) bytes, tweaked
        // like the whole file's.
        for (RarEntry& e : volume.entries) {
            // split_into_volumes gave these parts a plain CRC. The last part is left alone because
            // it already has the whole file's checksum, tweaked if asked; a second pass would
            // tweak it twice.
            if (e.encrypted && e.split_after)
                e.data_crc = stored_crc(settings, keys, crc32_of(e.data));
        }
        const std::string plain = write_rar5(volume);
        files.push_back(archive.encrypted_headers ? encrypt_rar5_headers(plain, settings, keys, ivs)
                                                  : plain);
    }
    return files;
}

}  // namespace brenmoor::testing
