#pragma once

// The data of one protected entry as the decrypting view presents it: decrypted in order, over
// the parts the volumes of a set split it into, and cut where its plaintext ends (a block
// cipher pads the last block). The ciphertext is one stream however the volumes cut it; the
// view cuts the plaintext at whole cipher blocks instead, the last part taking what is left.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/src/crypto/aes_cbc.h"
#include "core/src/crypto/secret.h"

namespace brenmoor::core {

class WindowedFile;

// Decrypts a stream in order, whole blocks of its size at a time (1 for a stream cipher).
class StreamDecryptor {
  public:
    virtual ~StreamDecryptor() = default;
    virtual std::size_t block_size() const = 0;
    virtual void decrypt(std::span<std::uint8_t> data) = 0;
};

std::unique_ptr<StreamDecryptor> aes_decryptor(std::span<const std::uint8_t> key,
                                               std::span<const std::uint8_t> iv);
std::unique_ptr<StreamDecryptor> rar20_decryptor(std::span<const std::uint8_t> password);
std::unique_ptr<StreamDecryptor> rar15_decryptor(std::span<const std::uint8_t> password);

class ProtectedData {
  public:
    // Where the plaintext ends: at a size the header gives (stored data); after the RAR5
    // compressed block that says it is the file's last, which the view finds by reading the
    // block headers (libarchive takes the padding for a block); or with the ciphertext (RAR
    // 1.5-4.x compressed data, which libarchive reads unharmed to its end).
    enum class End { AtSize, AfterLastRar5Block, WithCiphertext };

    // `layout_key` and `iv` decrypt what the view reads ahead of libarchive: RAR5's block
    // headers (AES only).
    ProtectedData(std::unique_ptr<StreamDecryptor> decryptor, End end, std::uint64_t size,
                  std::span<const std::uint8_t> layout_key, std::span<const std::uint8_t> iv);

    // The next part's ciphertext, [offset, offset + size) of `file`, and the plaintext the
    // view presents for it: where it starts in the entry's plaintext, and its length. A part
    // after the last is damage and presents none.
    struct Presented {
        std::uint64_t start = 0;
        std::uint64_t length = 0;
    };
    Presented add_part(const std::shared_ptr<WindowedFile>& file, std::uint64_t offset,
                       std::uint64_t size, bool last);

    // The plaintext at [offset, offset + capacity) of the whole entry's, read in order (a read
    // may start again where the last one started, or further on); fewer bytes where the
    // ciphertext cannot be read. Throws Failure InternalFailure for a read further back.
    std::size_t read(std::uint64_t offset, char* out, std::size_t capacity);

  private:
    struct Part {
        std::shared_ptr<WindowedFile> file;
        std::uint64_t offset = 0;  // in the file
        std::uint64_t size = 0;
        std::uint64_t start = 0;  // in the ciphertext stream
        std::string carried;      // ciphertext of earlier parts before this one's first block
    };

    void walk_block_headers(const Part& part);
    bool stream_bytes(std::uint64_t at, std::size_t count, const Part& part, std::uint8_t* out);
    void refill();

    std::unique_ptr<StreamDecryptor> decryptor_;
    End end_;
    std::uint64_t size_;  // End::AtSize: the plaintext's
    std::vector<Part> parts_;
    std::uint64_t ciphertext_ = 0;  // laid out so far
    std::uint64_t presented_ = 0;   // plaintext the parts present so far
    bool closed_ = false;           // the last part is laid out

    // Reading RAR5's block headers ahead: where the next one starts, where the last one ends,
    // and the stream's latest ciphertext, which a header at a part's start may need.
    crypto::Secret layout_key_;
    crypto::AesIv iv_{};
    std::uint64_t next_block_ = 0;
    std::optional<std::uint64_t> plain_end_;
    std::uint64_t tail_start_ = 0;
    std::string tail_;

    // Reading: decrypted plaintext [buffer_start_, buffer_start_ + buffer_.size()), and where
    // the ciphertext goes on.
    std::vector<std::uint8_t> buffer_;
    std::uint64_t buffer_start_ = 0;
    std::uint64_t decrypted_ = 0;  // ciphertext decrypted so far
    std::size_t reading_part_ = 0;
};

}  // namespace brenmoor::core
