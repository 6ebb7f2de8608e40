#include "core/src/parallel_deflate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "core/src/failure.h"
#include "core/src/platform/platform.h"

namespace brenmoor::core {
namespace {

constexpr std::size_t kBlockSize = 128 * 1024;
constexpr std::size_t kDictionarySize = 32 * 1024;
constexpr std::size_t kSinkSize = 256 * 1024;
constexpr std::size_t kMaxPending = 4096;  // pieces waiting to be written: headers are small
constexpr int kLevel = 6;
constexpr int kRawDeflate = -15;
constexpr int kMemoryLevel = 8;

// zlib's allocations go through operator new like every other of a job, so an allocator that
// fails is met in one way: deflateInit2 answers Z_MEM_ERROR on the job's thread, reported as
// running out of memory.
voidpf allocate_for_zlib(voidpf, uInt items, uInt size) {
    return ::operator new(static_cast<std::size_t>(items) * size, std::nothrow);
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
    std::size_t dictionary_size = 0;
    std::size_t output_size = 0;
    std::uint32_t crc = 0;
    bool last = false;
    bool done = false;  // compressed; guarded by the mutex
};

struct ParallelDeflate::Piece {
    enum class Kind { Header, Block, End };
    Kind kind = Kind::Header;
    std::string bytes;            // a header
    Block* block = nullptr;       // compressed data
    ZipRecord* record = nullptr;  // the entry a header or an end belongs to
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
      max_blocks_(2 * std::size_t{max_workers_} + 2) {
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

void ParallelDeflate::add_header(ZipRecord& record, std::string header) {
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
            // More data follows a full block: it is not the last, and its end is the next
            // block's dictionary.
            Block& next = take_free_block();
            std::memcpy(next.dictionary.get(), current_->input.get() + kBlockSize - kDictionarySize,
                        kDictionarySize);
            next.dictionary_size = kDictionarySize;
            submit(*current_, false);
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
    submit(*current_, true);
    current_ = nullptr;
    Piece piece;
    piece.kind = Piece::Kind::End;
    piece.record = &record;
    push(std::move(piece));
}

std::uint64_t ParallelDeflate::finish() {
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return failure_ || (pending_.empty() && !writing_); });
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
    // Data is coming: it needs a compressing thread, whose stream also gives a block's room.
    if (streams_.empty()) start_worker();
    Block* block = nullptr;
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock,
                   [&] { return failure_ || !free_.empty() || blocks_.size() < max_blocks_; });
        if (failure_) std::rethrow_exception(failure_);
        if (!free_.empty()) {
            block = free_.back();
            free_.pop_back();
        }
    }
    if (block == nullptr) {
        // A new block only when none is free, up to the bound; allocated without the lock.
        blocks_.push_back(std::make_unique<Block>(capacity_));
        block = blocks_.back().get();
    }
    block->input_size = 0;
    block->dictionary_size = 0;
    block->done = false;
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
    // A sync flush adds a few bytes to what a finished stream may need.
    if (capacity_ == 0) capacity_ = deflateBound(own, kBlockSize) + 64;
    threads_.emplace_back([this, own] { work(*own); });
}

void ParallelDeflate::submit(Block& block, bool last) {
    start_writer();
    block.last = last;
    Piece piece;
    piece.kind = Piece::Kind::Block;
    piece.block = &block;
    bool more_workers = false;
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return failure_ || pending_.size() < kMaxPending; });
        if (failure_) std::rethrow_exception(failure_);
        pending_.push_back(std::move(piece));
        work_.push_back(&block);
        // Another thread only when the waiting blocks outnumber the threads free to take them.
        more_workers = work_.size() > idle_ && streams_.size() < max_workers_;
    }
    work_added_.notify_one();
    if (more_workers) start_worker();
}

void ParallelDeflate::push(Piece piece) {
    start_writer();
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return failure_ || pending_.size() < kMaxPending; });
        if (failure_) std::rethrow_exception(failure_);
        pending_.push_back(std::move(piece));
    }
    piece_ready_.notify_one();
}

void ParallelDeflate::work(z_stream& stream) {
    try {
        for (;;) {
            Block* block = nullptr;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                work_added_.wait(lock, [&] { return stopping_ || !work_.empty(); });
                --idle_;
                if (stopping_) return;
                block = work_.front();
                work_.pop_front();
            }
            if (deflateReset(&stream) != Z_OK) cannot_deflate();
            if (block->dictionary_size > 0 &&
                deflateSetDictionary(&stream,
                                     reinterpret_cast<const Bytef*>(block->dictionary.get()),
                                     static_cast<uInt>(block->dictionary_size)) != Z_OK) {
                cannot_deflate();
            }
            stream.next_in = reinterpret_cast<Bytef*>(block->input.get());
            stream.avail_in = static_cast<uInt>(block->input_size);
            stream.next_out = reinterpret_cast<Bytef*>(block->output.get());
            stream.avail_out = static_cast<uInt>(block->capacity);
            const int result = deflate(&stream, block->last ? Z_FINISH : Z_SYNC_FLUSH);
            const bool complete =
                block->last ? result == Z_STREAM_END : result == Z_OK && stream.avail_out > 0;
            if (!complete || stream.avail_in != 0) cannot_deflate();
            block->output_size = block->capacity - stream.avail_out;
            block->crc = static_cast<std::uint32_t>(
                crc32(0L, reinterpret_cast<const Bytef*>(block->input.get()),
                      static_cast<uInt>(block->input_size)));
            {
                std::lock_guard lock(mutex_);
                block->done = true;
            }
            piece_ready_.notify_one();
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

void ParallelDeflate::write_in_order() {
    try {
        for (;;) {
            Piece piece;
            {
                std::unique_lock lock(mutex_);
                piece_ready_.wait(lock, [&] {
                    return stopping_ ||
                           (!pending_.empty() && (pending_.front().kind != Piece::Kind::Block ||
                                                  pending_.front().block->done));
                });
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
                if (piece.kind == Piece::Kind::Block) free_.push_back(piece.block);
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
            piece.record->offset = sink_->offset();
            sink_->write(piece.bytes.data(), piece.bytes.size());
            crc_ = 0;
            compressed_ = 0;
            size_ = 0;
            return;
        case Piece::Kind::Block: {
            const Block& block = *piece.block;
            sink_->write(block.output.get(), block.output_size);
            crc_ = static_cast<std::uint32_t>(
                crc32_combine(crc_, block.crc, static_cast<z_off_t>(block.input_size)));
            compressed_ += block.output_size;
            size_ += block.input_size;
            return;
        }
        case Piece::Kind::End: {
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

}  // namespace brenmoor::core
