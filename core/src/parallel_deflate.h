#pragma once

// Deflate on every core, pigz's way, with the output in order on one descriptor. Each file's
// data is cut into blocks of 128 KiB; a worker compresses each block at level 6 with the 32 KiB
// before it as its dictionary and ends it with a sync flush (the file's last block ends the
// deflate stream), so the blocks joined are one deflate stream, and each block's CRC-32 is
// joined with crc32_combine. One more thread writes what is ready in the order it was added:
// the same bytes whatever the number of threads or their timing. At most 2 blocks per worker
// and 2 more bound memory whatever the input; only the job's own thread allocates (and, for a
// protected ZIP, each worker the keys it derives), so running out of memory is reported there.
// Threads, streams and blocks are made as the data needs them, up to the bound: a worker only while
// the blocks waiting outnumber the idle workers, so a small job starts the writer and one worker,
// not a thread per core.
//
// Small files share blocks: handing a block from thread to thread costs a few system calls, as
// much as deflating a file of a few KiB. The block in which a file ends stays open, and each file
// after it whose data fits into the rest of the block, up to 64, becomes a further segment of it,
// deflated on its own from a reset stream exactly as in a block of its own: the bytes do not
// change, and what shares a block depends only on the data's sizes. A file that outgrows the
// block moves to a block of its own. The writer cannot get past an open block, so the job's
// thread hands it to the workers before it waits for a free block or the end, and lets at most
// 256 pieces queue behind it, far fewer than the writer's queue holds.
//
// A copy of an earlier file (a RAR5 file copy) is not compressed again: the writer, which writes
// in order, reads the earlier file's compressed bytes back from the output and writes them
// again, with its CRC and sizes. Each file's stream depends only on its data, so the bytes are
// those compressing the data again would give.
//
// A protected file (one whose record has an AES salt) is encrypted as WinZip AES: the worker
// that compresses its first segment derives its keys there, so the key derivations, a third of
// a millisecond each, run on the compressing threads; the writer encrypts each segment in order
// (the counter runs over the file's whole stream) and adds the salt, the verifier and the tag.

#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/src/crypto/secret.h"
#include "core/src/zip_records.h"

namespace brenmoor::core {

class ParallelDeflate {
  public:
    // At most `workers` compressing threads, at least one. Throws std::bad_alloc.
    ParallelDeflate(int fd, unsigned workers);
    // Stops every thread; whatever was not written yet is dropped.
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    // Protected files' keys come from this password, which must outlive the compressor; before
    // the first piece.
    void protect_with(const crypto::Secret& password);
    // A local header, written after everything added before it; the record learns its offset.
    void add_header(ZipRecord& record, std::string header);
    // The next bytes of the current file's data.
    void add_data(const char* data, std::size_t size);
    // Ends the current file's data: the record gets its CRC and sizes, then its descriptor is
    // written.
    void end_data(ZipRecord& record);
    // The current file's whole data as the earlier file `target`'s, in place of add_data and
    // end_data: its compressed bytes, read back once they are written, then its CRC and sizes.
    void add_copy(ZipRecord& record, const ZipRecord& target);
    // Waits at most `slice` for the copies not yet written to come to `bytes` or fewer (counted
    // by their data's declared size); says whether they have. The writer stops a copy when it is
    // stopped, so a caller that bounds them bounds the wait for finish() and the destructor.
    bool copies_within(std::uint64_t bytes, std::chrono::milliseconds slice);
    // Waits until everything added is written and stops the threads; returns the offset
    // reached. What follows is written with write_tail.
    std::uint64_t finish();
    void write_tail(const std::string& bytes);
    void flush_tail();

    // Every call above rethrows the first failure of a worker or the writer (Failure IoFailure
    // when writing fails, std::bad_alloc, ...) and throws Failure IoFailure for its own.

  private:
    struct Segment;
    struct Block;
    struct Piece;
    class Sink;
    struct Encryption;
    struct DeflateEnd {
        void operator()(z_stream* stream) const noexcept;
    };

    Block& take_free_block();
    void start_writer();
    void start_worker();
    void end_segment(Block& block, bool last);
    void submit(Block& block);
    void submit_open_block();
    void move_open_file();
    void push(Piece piece);
    void rethrow_failure();
    void fail(std::exception_ptr failure);
    void work(z_stream& stream);
    void compress(z_stream& stream, Block& block);
    void write_in_order();
    void write_piece(Piece& piece);
    void write_copy(const ZipRecord& target);
    void begin_encryption(Segment& segment);
    void end_encryption();
    bool stop_requested();
    void stop();

    // What each wait waits for, one predicate per condition, used by the wait and by every
    // decision to wake it. All are read with mutex_ held.
    bool worker_can_take() const;     // a worker: a block to compress, or the end
    bool writer_can_take() const;     // the writer: the next piece is ready, or the end
    bool block_available() const;     // the job thread: a block to fill, or a failure
    bool pending_has_room() const;    // the job thread: room for one more piece, or a failure
    bool everything_written() const;  // the job thread: nothing left to write, or a failure
    bool copies_below(std::uint64_t bytes) const;  // the job thread: copies left, or a failure
    // Another worker is worth starting: blocks wait that no idle worker will take.
    bool needs_another_worker() const;
    // Makes `change` to the shared state (mutex_ held) and says whether the writer must be woken
    // for it: only when it was waiting and can now take a piece.
    template <typename Change>
    bool wakes_writer(Change change);

    std::unique_ptr<Sink> sink_;  // the writer's until finish() stops it, then the job thread's
    const unsigned max_workers_;
    const std::size_t max_blocks_;
    const std::size_t capacity_;                // a block's output room
    const crypto::Secret* password_ = nullptr;  // set before the first piece, then only read
    std::unique_ptr<Encryption> encryption_;    // the writer's; made with the password

    // Only the job thread uses these.
    std::vector<std::unique_ptr<Block>> blocks_;  // read by block_available() under mutex_ too
    std::vector<std::unique_ptr<z_stream, DeflateEnd>> streams_;  // one per started worker
    Block* current_ = nullptr;                                    // the block being filled
    std::size_t open_pieces_ = 0;  // pieces added since current_'s first segment, when it has one
    bool writer_started_ = false;
    // The protected entry whose header came last, until the first segment of its data is ended:
    // that segment's worker derives its keys.
    const ZipRecord* awaiting_keys_ = nullptr;
    std::vector<std::thread> threads_;  // started and joined by the job thread

    // Shared: every field below and each Block's `done` only with mutex_ held.
    std::mutex mutex_;
    std::condition_variable work_added_;   // workers wait on it: worker_can_take()
    std::condition_variable piece_ready_;  // the writer waits on it: writer_can_take()
    std::condition_variable room_;         // the job thread waits on it: block_available(),
                                           // pending_has_room(), everything_written(),
                                           // copies_below()
    std::deque<Block*> work_;     // blocks to compress, in order: the job thread adds, workers take
    std::vector<Block*> free_;    // blocks to fill: the writer adds, the job thread takes
    std::size_t idle_ = 0;        // workers waiting for a block: each counts itself around its wait
    std::deque<Piece> pending_;   // what is to be written, in order: the job thread adds, the
                                  // writer takes
    bool writing_ = false;        // the writer holds a piece it took: set and cleared by the writer
    bool stopping_ = false;       // set once, by the job thread in stop()
    std::uint64_t copying_ = 0;   // declared bytes of copies queued: the job thread adds, the
                                  // writer takes away what it has written
    std::exception_ptr failure_;  // set once, by the first thread that fails; never cleared

    // The writer's running totals for the file it writes; only the writer thread uses them.
    ZipRecord* written_file_ = nullptr;
    std::uint32_t crc_ = 0;
    std::uint64_t compressed_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace brenmoor::core
