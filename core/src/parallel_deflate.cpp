#include "core/src/parallel_deflate.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/src/crypto/winzip_aes_stream.h"
#include "core/src/failure.h"
#include "core/src/platform/platform.h"

namespace brenmoor::core {
namespace {

constexpr std::size_t kBlockSize = 128 * 1024;
constexpr std::size_t kDictionarySize = 32 * 1024;
constexpr std::size_t kSinkSize = 256 * 1024;
constexpr std::size_t kMaxPending = 4096;  // pieces waiting to be written: headers are small
constexpr std::size_t kMaxSegments = 64;   // files sharing one block
// Pieces queued behind an open block's first segment before it is handed on: the writer, stopped
// there, can still bring its queue below kMaxPending, so adding a piece never waits for ever.
constexpr std::size_t kMaxOpenPieces = 256;
static_assert(kMaxOpenPieces < kMaxPending && 3 * kMaxSegments <= kMaxOpenPieces);
// A block's output room: compressBound of its input bounds a stream of it (it is above
// deflateBound for these settings at any length), and a block cut into segments needs at most
// the bound's constant, 13 bytes, more per segment; a sync flush adds a few bytes to one.
constexpr std::size_t kSegmentSlack = 64;
constexpr int kLevel = 6;
constexpr int kRawDeflate = -15;
constexpr int kMemoryLevel = 8;

// zlib's allocations go through operator new like every other of a job, so an allocator that
// fails is met in one way: deflateInit2 answers Z_MEM_ERROR on the job's thread, reported as
// running out of memory. The plain operator new, the one a program replaces, and not the nothrow
// one, which a sanitizer may take over apart from it and pair with another delete.
voidpf allocate_for_zlib(voidpf, uInt items, uInt size) {
    try {
        return ::operator new(static_cast<std::size_t>(items) * size);
    } catch (...) {
        return nullptr;  // no exception may cross zlib
    }
}

void free_for_zlib(voidpf, voidpf address) {
    ::operator delete(address);
}

[[noreturn]] void cannot_deflate() {
    throw std::runtime_error("Deflate failed");
}

}  // namespace

void ParallelDeflate::DeflateEnd::operator()(z_stream* stream) const noexcept {
    deflateEnd(stream);
    delete stream;
}

// A run of one file's data in a block, deflated as a stream of its own, or as the next part of
// the file's stream when it does not end it.
struct ParallelDeflate::Segment {
    std::size_t input_offset = 0;
    std::size_t input_size = 0;
    bool last = false;  // ends the file's stream
    // A protected file whose data begins here: the worker derives its keys.
    const ZipRecord* first_of = nullptr;
    // The worker's, read by the writer once the block is done; the writer wipes the keys.
    std::size_t output_offset = 0;
    std::size_t output_size = 0;
    std::uint32_t crc = 0;
    std::optional<crypto::WinZipKeys> keys;
};

// Filled by the job thread, then handed through work_ to one worker, which compresses it; the
// writer writes it once it is done and hands it back through free_.
struct ParallelDeflate::Block {
    explicit Block(std::size_t output_capacity)
        : input(new char[kBlockSize]),
          dictionary(new char[kDictionarySize]),
          output(new char[output_capacity]),
          capacity(output_capacity) {}

    std::unique_ptr<char[]> input;
    std::unique_ptr<char[]> dictionary;
    std::unique_ptr<char[]> output;
    std::size_t capacity;
    std::size_t input_size = 0;
    std::size_t dictionary_size = 0;  // the first segment's
    std::array<Segment, kMaxSegments> segments;
    std::size_t segment_count = 0;
    std::size_t open_from = 0;  // where the data of the file not yet ended begins
    bool done = false;          // compressed: set by its worker, cleared when it is taken again
};

struct ParallelDeflate::Piece {
    enum class Kind { Header, Segment, Copy, End };
    Kind kind = Kind::Header;
    std::string bytes;       // a header
    Block* block = nullptr;  // compressed data: a segment of this block
    std::size_t segment = 0;
    ZipRecord* record = nullptr;        // the entry a header or an end belongs to
    const ZipRecord* source = nullptr;  // a copy's: the earlier file whose data it repeats
};

// The writer's encryptor, there while a protected file's data goes by; made once, with the
// password, so that the writer allocates nothing for it.
struct ParallelDeflate::Encryption {
    std::optional<crypto::WinZipEncryptor> encryptor;
};

// Bytes onto the descriptor through one buffer, counting where the next byte goes.
class ParallelDeflate::Sink {
  public:
    explicit Sink(int fd) : fd_(fd), buffer_(new char[kSinkSize]) {}

    void write(const char* data, std::size_t size) {
        if (size > kSinkSize - used_) flush();
        if (size >= kSinkSize) {
            write_through(data, size);
        } else {
            std::memcpy(buffer_.get() + used_, data, size);
            used_ += size;
        }
        offset_ += size;
    }

    void flush() {
        if (used_ > 0) write_through(buffer_.get(), used_);
        used_ = 0;
    }

    // Appends up to `size` bytes read back from the file at `from`, as many as the buffer takes,
    // and returns how many; all of them must be in the file already (flush() first).
    std::size_t copy_back(std::uint64_t from, std::uint64_t size) {
        if (used_ == kSinkSize) flush();
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, kSinkSize - used_));
        if (!platform::read_fully_at(fd_, from, buffer_.get() + used_, count)) {
            const int error = errno;
            throw Failure(RunStatus::IoFailure,
                          "Cannot read the ZIP back: " + platform::error_text(error));
        }
        used_ += count;
        offset_ += count;
        return count;
    }

    std::uint64_t offset() const { return offset_; }

  private:
    void write_through(const char* data, std::size_t size) {
        if (!platform::write_fully(fd_, data, size)) {
            const int error = errno;
            throw Failure(RunStatus::IoFailure,
                          "Cannot write the ZIP: " + platform::error_text(error));
        }
    }

    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::uint64_t offset_ = 0;
};

ParallelDeflate::ParallelDeflate(int fd, unsigned workers)
    : sink_(std::make_unique<Sink>(fd)),
      max_workers_(std::max(1u, workers)),
      max_blocks_(2 * std::size_t{max_workers_} + 2),
      capacity_(compressBound(kBlockSize) + kMaxSegments * kSegmentSlack) {
    // Reserved now, so that neither the job thread later nor the writer, which returns blocks
    // to the free list, grows a vector while threads run.
    streams_.reserve(max_workers_);
    blocks_.reserve(max_blocks_);
    free_.reserve(max_blocks_);
    threads_.reserve(max_workers_ + 1);
}

ParallelDeflate::~ParallelDeflate() {
    stop();
}

void ParallelDeflate::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_added_.notify_all();
    piece_ready_.notify_all();
    room_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    threads_.clear();
}

void ParallelDeflate::rethrow_failure() {
    std::exception_ptr failure;
    {
        std::lock_guard lock(mutex_);
        failure = failure_;
    }
    if (failure) std::rethrow_exception(failure);
}

void ParallelDeflate::fail(std::exception_ptr failure) {
    {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::move(failure);
    }
    room_.notify_all();
}

bool ParallelDeflate::worker_can_take() const {
    return stopping_ || !work_.empty();
}

// Pieces are written strictly in order: a segment once its block is compressed, anything else at
// once.
bool ParallelDeflate::writer_can_take() const {
    if (stopping_) return true;
    if (pending_.empty()) return false;
    const Piece& next = pending_.front();
    return next.kind != Piece::Kind::Segment || next.block->done;
}

bool ParallelDeflate::block_available() const {
    return failure_ || !free_.empty() || blocks_.size() < max_blocks_;
}

bool ParallelDeflate::pending_has_room() const {
    return failure_ || pending_.size() < kMaxPending;
}

bool ParallelDeflate::everything_written() const {
    return failure_ || (pending_.empty() && !writing_);
}

bool ParallelDeflate::copies_below(std::uint64_t bytes) const {
    return failure_ || copying_ <= bytes;
}

bool ParallelDeflate::needs_another_worker() const {
    return work_.size() > idle_ && streams_.size() < max_workers_;
}

// A writer that holds a piece looks at pending_ again before it waits, so it needs no waking; one
// that waits needs it only when the change lets it go on. Waking it for nothing costs two system
// calls.
template <typename Change>
bool ParallelDeflate::wakes_writer(Change change) {
    const bool could_take = writer_can_take();
    change();
    return !writing_ && !could_take && writer_can_take();
}

void ParallelDeflate::protect_with(const crypto::Secret& password) {
    password_ = &password;
    encryption_ = std::make_unique<Encryption>();
}

void ParallelDeflate::add_header(ZipRecord& record, std::string header) {
    awaiting_keys_ = record.aes_salt ? &record : nullptr;
    // The entry's header, segment and end must still fit behind the open block.
    if (open_pieces_ + 3 > kMaxOpenPieces) submit_open_block();
    Piece piece;
    piece.kind = Piece::Kind::Header;
    piece.bytes = std::move(header);
    piece.record = &record;
    push(std::move(piece));
}

void ParallelDeflate::add_data(const char* data, std::size_t size) {
    while (size > 0) {
        if (current_ == nullptr) current_ = &take_free_block();
        if (current_->input_size == kBlockSize) {
            if (current_->segment_count > 0) {
                // The file began after others' segments: it starts a block of its own, as it
                // would have without them.
                move_open_file();
                continue;
            }
            // More data follows a full block: it is not the last, and its end is the next
            // block's dictionary.
            Block& next = take_free_block();
            std::memcpy(next.dictionary.get(), current_->input.get() + kBlockSize - kDictionarySize,
                        kDictionarySize);
            next.dictionary_size = kDictionarySize;
            end_segment(*current_, false);
            submit(*current_);
            current_ = &next;
        }
        const std::size_t count = std::min(size, kBlockSize - current_->input_size);
        std::memcpy(current_->input.get() + current_->input_size, data, count);
        current_->input_size += count;
        data += count;
        size -= count;
    }
}

void ParallelDeflate::end_data(ZipRecord& record) {
    if (current_ == nullptr) current_ = &take_free_block();  // an empty file: an empty stream
    end_segment(*current_, true);
    Piece piece;
    piece.kind = Piece::Kind::End;
    piece.record = &record;
    push(std::move(piece));
    // The block stays open for the next files while it has room for them.
    if (current_->segment_count == kMaxSegments || current_->input_size == kBlockSize) {
        submit_open_block();
    }
}

void ParallelDeflate::add_copy(ZipRecord& record, const ZipRecord& target) {
    Piece copy;
    copy.kind = Piece::Kind::Copy;
    copy.source = &target;
    push(std::move(copy));
    Piece end;
    end.kind = Piece::Kind::End;
    end.record = &record;
    push(std::move(end));
}

bool ParallelDeflate::copies_within(std::uint64_t bytes, std::chrono::milliseconds slice) {
    {
        std::lock_guard lock(mutex_);
        if (failure_) std::rethrow_exception(failure_);
        if (copies_below(bytes)) return true;
    }
    // The writer cannot get past an open block to the copies behind it.
    submit_open_block();
    std::unique_lock lock(mutex_);
    const bool within = room_.wait_for(lock, slice, [&] { return copies_below(bytes); });
    if (failure_) std::rethrow_exception(failure_);
    return within;
}

// Closes the run of the open file's data as the block's next segment and queues its piece.
void ParallelDeflate::end_segment(Block& block, bool last) {
    if (block.segment_count == 0) open_pieces_ = 0;
    Segment& segment = block.segments[block.segment_count++];
    segment.input_offset = block.open_from;
    segment.input_size = block.input_size - block.open_from;
    segment.last = last;
    segment.first_of = std::exchange(awaiting_keys_, nullptr);
    segment.keys.reset();
    block.open_from = block.input_size;
    Piece piece;
    piece.kind = Piece::Kind::Segment;
    piece.block = &block;
    piece.segment = block.segment_count - 1;
    push(std::move(piece));
}

void ParallelDeflate::submit_open_block() {
    if (current_ == nullptr || current_->segment_count == 0) return;
    submit(*current_);
    current_ = nullptr;
    open_pieces_ = 0;
}

void ParallelDeflate::move_open_file() {
    const char* data = current_->input.get() + current_->open_from;
    const std::size_t size = current_->input_size - current_->open_from;
    // The workers read only the segments, and only this thread fills blocks, so the open data
    // stays as it is until it is copied, even when the next block is this one again.
    submit_open_block();
    Block& next = take_free_block();
    std::memmove(next.input.get(), data, size);
    next.input_size = size;
    current_ = &next;
}

std::uint64_t ParallelDeflate::finish() {
    submit_open_block();
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return everything_written(); });
    }
    rethrow_failure();
    stop();
    return sink_->offset();
}

void ParallelDeflate::write_tail(const std::string& bytes) {
    sink_->write(bytes.data(), bytes.size());
}

void ParallelDeflate::flush_tail() {
    sink_->flush();
}

ParallelDeflate::Block& ParallelDeflate::take_free_block() {
    // Data is coming: it needs a compressing thread.
    if (streams_.empty()) start_worker();
    Block* block = nullptr;
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return block_available(); });
        if (failure_) std::rethrow_exception(failure_);
        if (!free_.empty()) {
            block = free_.back();
            free_.pop_back();
            block->done = false;
        }
    }
    if (block == nullptr) {
        // A new block only when none is free, up to the bound; allocated without the lock.
        blocks_.push_back(std::make_unique<Block>(capacity_));
        block = blocks_.back().get();
    }
    block->input_size = 0;
    block->dictionary_size = 0;
    block->segment_count = 0;
    block->open_from = 0;
    return *block;
}

void ParallelDeflate::start_writer() {
    if (writer_started_) return;
    threads_.emplace_back([this] { write_in_order(); });
    writer_started_ = true;
}

void ParallelDeflate::start_worker() {
    auto stream = std::make_unique<z_stream>();
    stream->zalloc = allocate_for_zlib;
    stream->zfree = free_for_zlib;
    if (deflateInit2(stream.get(), kLevel, Z_DEFLATED, kRawDeflate, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::bad_alloc();
    }
    z_stream* own = stream.get();
    streams_.emplace_back(stream.release());
    threads_.emplace_back([this, own] { work(*own); });
}

// Hands a block whose pieces are queued to the workers; never waits.
void ParallelDeflate::submit(Block& block) {
    bool more_workers = false;
    {
        std::lock_guard lock(mutex_);
        if (failure_) std::rethrow_exception(failure_);
        work_.push_back(&block);
        more_workers = needs_another_worker();
    }
    // One block, one worker: another block may be waiting for the one woken before.
    work_added_.notify_one();
    if (more_workers) start_worker();
}

void ParallelDeflate::push(Piece piece) {
    start_writer();
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return pending_has_room(); });
        if (failure_) std::rethrow_exception(failure_);
        if (piece.kind == Piece::Kind::Copy) copying_ += piece.source->entry.declared_size;
        // A segment's block is handed on after it, so its worker wakes the writer for it.
        wake = wakes_writer([&] { pending_.push_back(std::move(piece)); });
    }
    ++open_pieces_;
    if (wake) piece_ready_.notify_one();
}

void ParallelDeflate::work(z_stream& stream) {
    try {
        for (;;) {
            Block* block = nullptr;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                work_added_.wait(lock, [&] { return worker_can_take(); });
                --idle_;
                if (stopping_) return;
                block = work_.front();
                work_.pop_front();
            }
            compress(stream, *block);
            bool wake = false;
            {
                std::lock_guard lock(mutex_);
                wake = wakes_writer([&] { block->done = true; });
            }
            if (wake) piece_ready_.notify_one();
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

void ParallelDeflate::compress(z_stream& stream, Block& block) {
    std::size_t output = 0;
    for (std::size_t i = 0; i < block.segment_count; ++i) {
        Segment& segment = block.segments[i];
        if (deflateReset(&stream) != Z_OK) cannot_deflate();
        if (i == 0 && block.dictionary_size > 0 &&
            deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(block.dictionary.get()),
                                 static_cast<uInt>(block.dictionary_size)) != Z_OK) {
            cannot_deflate();
        }
        auto* input = reinterpret_cast<Bytef*>(block.input.get() + segment.input_offset);
        stream.next_in = input;
        stream.avail_in = static_cast<uInt>(segment.input_size);
        stream.next_out = reinterpret_cast<Bytef*>(block.output.get() + output);
        stream.avail_out = static_cast<uInt>(block.capacity - output);
        const int result = deflate(&stream, segment.last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool complete =
            segment.last ? result == Z_STREAM_END : result == Z_OK && stream.avail_out > 0;
        if (!complete || stream.avail_in != 0) cannot_deflate();
        segment.output_offset = output;
        segment.output_size = block.capacity - output - stream.avail_out;
        segment.crc =
            static_cast<std::uint32_t>(crc32(0L, input, static_cast<uInt>(segment.input_size)));
        output += segment.output_size;
        if (segment.first_of != nullptr) {
            segment.keys = crypto::derive_winzip_keys(*password_, *segment.first_of->aes_salt);
        }
    }
}

void ParallelDeflate::write_in_order() {
    try {
        for (;;) {
            Piece piece;
            {
                std::unique_lock lock(mutex_);
                piece_ready_.wait(lock, [&] { return writer_can_take(); });
                if (stopping_) return;
                piece = std::move(pending_.front());
                pending_.pop_front();
                writing_ = true;
            }
            room_.notify_all();
            write_piece(piece);
            {
                std::lock_guard lock(mutex_);
                writing_ = false;
                if (piece.kind == Piece::Kind::Copy) {
                    copying_ -= piece.source->entry.declared_size;
                }
                // A block is free once its last segment is written.
                if (piece.kind == Piece::Kind::Segment &&
                    piece.segment + 1 == piece.block->segment_count) {
                    free_.push_back(piece.block);
                }
            }
            room_.notify_all();
        }
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            writing_ = false;
        }
        fail(std::current_exception());
    }
}

void ParallelDeflate::write_piece(Piece& piece) {
    switch (piece.kind) {
        case Piece::Kind::Header:
            locate_local_header(*piece.record, sink_->offset(), piece.bytes);
            sink_->write(piece.bytes.data(), piece.bytes.size());
            piece.record->data_offset = sink_->offset();
            written_file_ = piece.record;
            if (encryption_) encryption_->encryptor.reset();
            crc_ = 0;
            compressed_ = 0;
            size_ = 0;
            return;
        case Piece::Kind::Segment: {
            Block& block = *piece.block;
            Segment& segment = block.segments[piece.segment];
            if (segment.keys) begin_encryption(segment);
            char* output = block.output.get() + segment.output_offset;
            if (encryption_ && encryption_->encryptor) {
                encryption_->encryptor->encrypt(
                    {reinterpret_cast<std::uint8_t*>(output), segment.output_size});
            }
            sink_->write(output, segment.output_size);
            crc_ = static_cast<std::uint32_t>(
                crc32_combine(crc_, segment.crc, static_cast<z_off_t>(segment.input_size)));
            compressed_ += segment.output_size;
            size_ += segment.input_size;
            return;
        }
        case Piece::Kind::Copy:
            write_copy(*piece.source);
            return;
        case Piece::Kind::End: {
            if (encryption_ && encryption_->encryptor) end_encryption();
            ZipRecord& record = *piece.record;
            record.crc = crc_;
            record.compressed_size = compressed_;
            record.size = size_;
            const DataDescriptor descriptor = data_descriptor(record);
            sink_->write(descriptor.bytes.data(), descriptor.size);
            return;
        }
    }
}

// A protected file's data begins with its salt and the password verifier; the keys are wiped
// once the encryptor has what it needs of them.
void ParallelDeflate::begin_encryption(Segment& segment) {
    const AesSalt& salt = *written_file_->aes_salt;
    sink_->write(reinterpret_cast<const char*>(salt.data()), salt.size());
    const auto& verifier = segment.keys->verifier;
    sink_->write(reinterpret_cast<const char*>(verifier.data()), verifier.size());
    encryption_->encryptor.emplace(*segment.keys);
    segment.keys.reset();
    compressed_ += salt.size() + verifier.size();
}

// The tag over all the file's ciphertext ends its data.
void ParallelDeflate::end_encryption() {
    const crypto::WinZipTag tag = encryption_->encryptor->finish();
    sink_->write(reinterpret_cast<const char*>(tag.data()), tag.size());
    compressed_ += tag.size();
    encryption_->encryptor.reset();
}

// The earlier file's compressed bytes again. Once the sink is flushed they are all in the file,
// and what is added after them is never what is read.
void ParallelDeflate::write_copy(const ZipRecord& target) {
    sink_->flush();
    std::uint64_t from = target.data_offset;
    std::uint64_t left = target.compressed_size;
    while (left > 0) {
        if (stop_requested()) return;  // the run is over: no need to finish a large copy
        const std::size_t count = sink_->copy_back(from, left);
        from += count;
        left -= count;
    }
    crc_ = target.crc;
    compressed_ = target.compressed_size;
    size_ = target.size;
}

bool ParallelDeflate::stop_requested() {
    std::lock_guard lock(mutex_);
    return stopping_;
}

}  // namespace brenmoor::core
