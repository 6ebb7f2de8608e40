/*
 * Turns the ciphertext of one entry, split over volumes, into a single plaintext stream. Adding a
 * part places it in the stream, looks ahead for the end of RAR5 data and tells how much plaintext
 * to present for it. Reading then decrypts the parts strictly in order through one buffer, as the
 * cipher state only moves forward. Parts must be added in stream order, the last one marked, since
 * only then are the final bytes released. Reads do not stop at the plaintext's end themselves;
 * that limit lies in the lengths presented.
 */
#include "core/src/protected_data.h"

#include <algorithm>
#include <cstring>

#include "core/src/crypto/rar15_cipher.h"
#include "core/src/crypto/rar20_cipher.h"
#include "core/src/failure.h"
#include "core/src/windowed_file.h"

namespace brenmoor::core {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
// The stream's latest ciphertext kept from one part for the next: a block header that starts
// before a part and the cipher block before it.
constexpr std::size_t kTail = 64;

// RAR5 compressed blocks: a flags byte (the size field's width less one in bits 3-4, the last
// block of the file in bit 6), a check byte, then the block's size in 1 to 3 bytes.
constexpr std::uint8_t kLastBlockFlag = 0x40;
constexpr std::uint8_t kBlockCheckSeed = 0x5A;

// Fits AES-CBC to the common interface. One decryptor lives as long as the stream, so successive
// calls must pass adjoining ciphertext in whole blocks.
class AesStream : public StreamDecryptor {
  public:
    AesStream(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv)
        : aes_(key, iv) {}
    std::size_t block_size() const override { return crypto::kAesBlockSize; }
    void decrypt(std::span<std::uint8_t> data) override { aes_.decrypt(data); }

  private:
    crypto::AesCbcDecryptor aes_;
};

class Rar20Stream : public StreamDecryptor {
  public:
    explicit Rar20Stream(std::span<const std::uint8_t> password) : cipher_(password) {}
    std::size_t block_size() const override { return crypto::kRar20BlockSize; }
    void decrypt(std::span<std::uint8_t> data) override { cipher_.decrypt(data); }

  private:
    crypto::Rar20Cipher cipher_;
};

// Works byte by byte: with a block size of 1, a part may end anywhere and nothing is carried over
// to the next.
class Rar15Stream : public StreamDecryptor {
  public:
    explicit Rar15Stream(std::span<const std::uint8_t> password) : cipher_(password) {}
    std::size_t block_size() const override { return 1; }
    void decrypt(std::span<std::uint8_t> data) override { cipher_.crypt(data); }

  private:
    crypto::Rar15Cipher cipher_;
};

// The start of the block that holds value: with blocks of 16, 100 gives 96 and 96 stays 96. The
// block size must not be zero.
std::uint64_t round_down(std::uint64_t value, std::uint64_t block) {
    return value - value % block;
}

}  // namespace

std::unique_ptr<StreamDecryptor> aes_decryptor(std::span<const std::uint8_t> key,
                                               std::span<const std::uint8_t> iv) {
    return std::make_unique<AesStream>(key, iv);
}

std::unique_ptr<StreamDecryptor> rar20_decryptor(std::span<const std::uint8_t> password) {
    return std::make_unique<Rar20Stream>(password);
}

std::unique_ptr<StreamDecryptor> rar15_decryptor(std::span<const std::uint8_t> password) {
    return std::make_unique<Rar15Stream>(password);
}

ProtectedData::ProtectedData(std::unique_ptr<StreamDecryptor> decryptor, End end,
                             std::uint64_t size, std::span<const std::uint8_t> layout_key,
                             std::span<const std::uint8_t> iv)
    : decryptor_(std::move(decryptor)),
      end_(end),
      size_(size),
      layout_key_(layout_key.data(), layout_key.size()) {
    // Only the look-ahead over RAR5 headers uses this copy; the decryptor was given its own IV
    // when it was made.
    if (iv.size() == iv_.size()) std::copy(iv.begin(), iv.end(), iv_.begin());
}

ProtectedData::Presented ProtectedData::add_part(const std::shared_ptr<WindowedFile>& file,
                                                 std::uint64_t offset, std::uint64_t size,
                                                 bool last) {
    if (closed_) return Presented{presented_, 0};
    // The part starts where the ciphertext laid out so far ends, so this must come before the size
    // is added below.
    Part part{file, offset, size, ciphertext_, {}};
    const std::uint64_t block = decryptor_->block_size();
    const std::uint64_t first_block = round_down(part.start, block);
    // A part may start inside a cipher block, whose first bytes lie in earlier parts. With 100
    // bytes laid out and blocks of 16, the block starts at 96; the tail starts at 36, so its bytes
    // from index 60 on, four of them, are carried.
    if (first_block < part.start && first_block >= tail_start_) {
        part.carried = tail_.substr(static_cast<std::size_t>(first_block - tail_start_));
    }
    ciphertext_ += size;
    // Runs after ciphertext_ has grown, as the walk checks its bounds against it, but before the
    // tail is replaced, as a header may begin in the earlier part.
    if (end_ == End::AfterLastRar5Block) walk_block_headers(part);

    // The stream's latest ciphertext, for the part after this one.
    const std::size_t own = static_cast<std::size_t>(std::min<std::uint64_t>(size, kTail));
    // A part shorter than the tail adds to the old one: 64 bytes kept plus 10 new make 74, of
    // which the last 64 stay.
    std::string latest = own < kTail ? tail_ : std::string();
    // After a failed read the tail is empty and starts at the stream's end, so later lookups fail
    // instead of returning bytes from the wrong place.
    if (!append_file_range(*file, offset + size - own, own, latest)) latest.clear();
    tail_ = latest.substr(latest.size() - std::min(latest.size(), kTail));
    tail_start_ = ciphertext_ - tail_.size();
    parts_.push_back(std::move(part));

    // Until the last part arrives, only whole blocks are presented. A first part of 100 bytes
    // presents 96; a last one of 60 then brings the stream to 160, and with a stored size of 150
    // it presents 54 from 96 on.
    std::uint64_t cut = round_down(ciphertext_, block);
    if (last) {
        closed_ = true;
        cut = ciphertext_;
        if (end_ == End::AtSize) cut = size_;
        if (end_ == End::AfterLastRar5Block && plain_end_) cut = *plain_end_;
    } else if (end_ == End::AtSize) {
        cut = std::min(cut, size_);
    }
    // A size or block end taken from the headers may lie past the ciphertext there is.
    cut = std::min(cut, ciphertext_);
    // The end may fall before what earlier parts already presented; the length is then 0 rather
    // than an unsigned wraparound.
    const Presented presented{presented_, cut > presented_ ? cut - presented_ : 0};
    presented_ += presented.length;
    return presented;
}

// The stream's ciphertext at [at, at + count), from the latest kept or from `part`'s file.
bool ProtectedData::stream_bytes(std::uint64_t at, std::size_t count, const Part& part,
                                 std::uint8_t* out) {
    std::string bytes;
    if (at < part.start) {
        if (at < tail_start_) return false;
        const std::size_t from = static_cast<std::size_t>(at - tail_start_);
        // A request may straddle the part's start: 16 bytes at 96, with the part at 100, take 4
        // from the tail and 12 from the file.
        const std::size_t kept =
            std::min<std::size_t>(count, static_cast<std::size_t>(part.start - at));
        if (from + kept > tail_.size()) return false;
        bytes = tail_.substr(from, kept);
        at += kept;
    }
    if (bytes.size() < count) {
        if (at + (count - bytes.size()) > part.start + part.size) return false;
        if (!append_file_range(*part.file, part.offset + (at - part.start), count - bytes.size(),
                               bytes)) {
            return false;
        }
    }
    std::memcpy(out, bytes.data(), count);
    return true;
}

// Hops from header to header without decrypting the data between them. It stops where a header is
// not yet wholly laid out, and next_block_ lets the next part resume there. Its decryptors are
// temporary, so the state used for reading is untouched.
void ProtectedData::walk_block_headers(const Part& part) {
    // CBC needs just the preceding ciphertext block to decrypt from any block on. For 5 bytes at
    // 30, blocks 16 to 47 are decrypted with bytes 0 to 15 as the IV, and the copy starts 14 bytes
    // in. A header has at most 5 bytes, so two blocks are enough.
    const auto plain_at = [&](std::uint64_t at, std::size_t count, std::uint8_t* out) {
        // Whole AES blocks around the bytes, with the block before them as the IV.
        const std::uint64_t first = round_down(at, crypto::kAesBlockSize);
        const std::uint64_t last = round_down(at + count - 1, crypto::kAesBlockSize);
        const std::size_t span = static_cast<std::size_t>(last - first) + crypto::kAesBlockSize;
        std::array<std::uint8_t, 2 * crypto::kAesBlockSize> blocks{};
        crypto::AesIv iv = iv_;
        if (first > 0 && !stream_bytes(first - crypto::kAesBlockSize, iv.size(), part, iv.data())) {
            return false;
        }
        if (span > blocks.size() || first + span > ciphertext_ ||
            !stream_bytes(first, span, part, blocks.data())) {
            return false;
        }
        crypto::AesCbcDecryptor aes(layout_key_.bytes(), iv);
        aes.decrypt(std::span(blocks.data(), span));
        std::memcpy(out, blocks.data() + (at - first), count);
        crypto::wipe(blocks.data(), blocks.size());
        return true;
    };
    while (!plain_end_) {
        std::array<std::uint8_t, 5> header{};
        // The flags byte is read alone first, because it gives the length of the rest.
        if (next_block_ + 1 > ciphertext_ || !plain_at(next_block_, 1, header.data())) return;
        const std::size_t size_bytes = ((header[0] >> 3) & 0x3) + 1u;
        const std::size_t length = 2 + size_bytes;
        if (size_bytes > 3 || next_block_ + length > ciphertext_ ||
            !plain_at(next_block_, length, header.data())) {
            return;
        }
        std::uint64_t block_size = 0;
        // The check byte is the seed XORed with the flags and the size bytes. Flags 0x48 with size
        // bytes 0x34 0x12 mean two size bytes, a block of 0x1234 (4660) bytes and a check of 0x34;
        // bit 6 marks it as the last.
        std::uint8_t check = kBlockCheckSeed ^ header[0];
        for (std::size_t i = 0; i < size_bytes; ++i) {
            block_size |= std::uint64_t{header[2 + i]} << (8 * i);
            check ^= header[2 + i];
        }
        if (check != header[1]) {
            // Not a block header: a wrong password or damage; the ciphertext is all there is.
            next_block_ = UINT64_MAX;
            return;
        }
        // This may lie beyond the ciphertext laid out so far; the loop then ends at its bounds
        // test until a later part reaches it.
        const std::uint64_t block_end = next_block_ + length + block_size;
        if (header[0] & kLastBlockFlag) plain_end_ = block_end;
        next_block_ = block_end;
    }
}

std::size_t ProtectedData::read(std::uint64_t offset, char* out, std::size_t capacity) {
    // Only the latest chunk is kept and the cipher cannot go back, so anything before the buffer
    // is gone.
    if (offset < buffer_start_) {
        throw Failure(RunStatus::InternalFailure, "Protected data read out of order");
    }
    std::size_t done = 0;
    while (done < capacity) {
        const std::uint64_t at = offset + done;
        if (at >= buffer_start_ + buffer_.size()) {
            refill();
            if (at >= buffer_start_ + buffer_.size()) {
                if (buffer_.empty()) break;  // the ciphertext ends
                continue;                    // a read further on: decrypt up to it
            }
        }
        // Copies what the buffer holds from this position; a request larger than that goes round
        // again for the next chunk.
        const std::size_t from = static_cast<std::size_t>(at - buffer_start_);
        const std::size_t count = std::min(capacity - done, buffer_.size() - from);
        std::memcpy(out + done, buffer_.data() + from, count);
        done += count;
    }
    return done;
}

// Replaces the buffer with the next decrypted chunk. It stays empty when no part has usable bytes
// left or a read fails, which read takes as the end.
void ProtectedData::refill() {
    // Wiped before clear, which would leave the plaintext in memory.
    crypto::wipe(buffer_.data(), buffer_.size());
    buffer_start_ = decrypted_;
    buffer_.clear();
    const std::uint64_t block = decryptor_->block_size();
    while (reading_part_ < parts_.size()) {
        Part& part = parts_[reading_part_];
        const bool last = closed_ && reading_part_ + 1 == parts_.size();
        const std::uint64_t part_end = part.start + part.size;
        // The last part is used to its end; an earlier one, or the newest while more may follow,
        // only to its last whole block.
        const std::uint64_t usable = last ? part_end : round_down(part_end, block);
        if (decrypted_ >= usable) {
            // Done with this part: its file may go, and what is left of it past its last whole
            // block goes with the next part.
            part.file.reset();
            ++reading_part_;
            continue;
        }
        // Rounds to 0 only when less than a block remains, which happens in the last part; those
        // bytes are then taken as they are and tested below.
        const std::uint64_t chunk =
            round_down(std::min<std::uint64_t>(usable - decrypted_, kChunk), block);
        const std::uint64_t count = chunk > 0 ? chunk : usable - decrypted_;  // the last bytes
        buffer_.resize(static_cast<std::size_t>(count));
        std::size_t filled = 0;
        // The chunk opens with a block begun in an earlier part. With decrypted_ at 96 and the
        // part at 100, the 4 carried bytes come first and the file is read from the part's own
        // start.
        if (decrypted_ < part.start) {
            const std::size_t from =
                part.carried.size() - static_cast<std::size_t>(part.start - decrypted_);
            filled = std::min(buffer_.size(), part.carried.size() - from);
            std::memcpy(buffer_.data(), part.carried.data() + from, filled);
        }
        std::string bytes;
        const std::uint64_t file_at = part.offset + (decrypted_ + filled - part.start);
        if (filled < buffer_.size() &&
            !append_file_range(*part.file, file_at, buffer_.size() - filled, bytes)) {
            buffer_.clear();
            return;
        }
        std::memcpy(buffer_.data() + filled, bytes.data(), bytes.size());
        if (buffer_.size() % block != 0) {
            buffer_.clear();  // a cipher block cut off: the archive is damaged
            return;
        }
        // Decrypts in place, and only once the chunk is complete: the failures above leave both
        // the cipher state and decrypted_ where they were.
        decryptor_->decrypt(buffer_);
        decrypted_ += buffer_.size();
        return;
    }
}

}  // namespace brenmoor::core
