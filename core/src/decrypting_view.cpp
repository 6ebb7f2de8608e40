/*
 * Presents an archive file as a run of plain pieces and serves reads from them. A format's
 * PieceSource yields blocks of pieces, built with the FilePieces helpers; DecryptingView numbers
 * them in plain offsets, keeps a window of them, and copies or decrypts bytes only when a read
 * asks. Reading is therefore forward: pieces left behind are dropped and not made again. ViewPass
 * carries an entry's open data stream from one volume to the next.
 */
#include "core/src/decrypting_view.h"

#include <algorithm>

#include "core/src/windowed_file.h"

namespace brenmoor::core {

// `protection` and `pass` are held by reference and must outlive the source; the file is shared
// with the pieces that point into it.
FilePieces::FilePieces(std::shared_ptr<WindowedFile> file, Protection& protection, ViewPass& pass)
    : file_(std::move(file)), protection_(protection), pass_(pass) {}

PlainPiece FilePieces::file_run(std::uint64_t offset, std::uint64_t length) const {
    PlainPiece piece;
    piece.length = length;
    piece.file = file_;
    piece.file_offset = offset;
    return piece;
}

PlainPiece FilePieces::header_piece(std::string bytes) {
    PlainPiece piece;
    piece.length = bytes.size();
    piece.bytes = std::move(bytes);
    return piece;
}

void FilePieces::pass_on_rest(std::vector<PlainPiece>& pieces) {
    if (file_->size() > offset_) pieces.push_back(file_run(offset_, file_->size() - offset_));
    offset_ = file_->size();
    ended_ = true;
}

void FilePieces::data_as_it_lies(std::uint64_t size, std::vector<PlainPiece>& pieces) {
    if (size == 0) return;
    // A size beyond the file, say 200 bytes with 100 left, becomes one run of those 100 and ends
    // the pieces. The inner min keeps the subtraction from wrapping when `offset_` lies past the
    // end.
    if (size > file_->size() - std::min(file_->size(), offset_)) return pass_on_rest(pieces);
    pieces.push_back(file_run(offset_, size));
    offset_ += size;
}

FilePieces::DataPart FilePieces::take_part(std::shared_ptr<ProtectedData> data, std::uint64_t size,
                                           bool split_after) {
    const std::uint64_t available = file_->size() - std::min(file_->size(), offset_);
    const std::uint64_t ciphertext = std::min(size, available);
    const bool cut_short = ciphertext < size;
    // The last argument marks the final part of the stream: no volume follows, or the file ended
    // early.
    DataPart part{data, data->add_part(file_, offset_, ciphertext, !split_after || cut_short)};
    // Cleared whenever the data does not go on, so a later part cannot pick up a finished stream.
    pass_.open_data = split_after && !cut_short ? data : nullptr;
    offset_ += ciphertext;
    if (cut_short) ended_ = true;
    return part;
}

void FilePieces::push_protected(std::string header, const ProtectionFacts& facts,
                                const DataPart& part, std::vector<PlainPiece>& pieces) {
    PlainPiece header_out = header_piece(std::move(header));
    header_out.facts = facts;
    pieces.push_back(std::move(header_out));
    // A part that presents no plaintext gets its header alone.
    if (part.presented.length == 0) return;
    PlainPiece data_out;
    data_out.length = part.presented.length;
    data_out.data = part.data;
    data_out.data_offset = part.presented.start;
    pieces.push_back(std::move(data_out));
}

std::unique_ptr<ArchiveBytes> open_decrypting_view(const std::filesystem::path& path,
                                                   RarHeaderIndex::Format format,
                                                   Protection& protection, ViewPass& pass) {
    auto file = std::make_shared<WindowedFile>(path);
    if (!file->is_open()) return nullptr;
    auto source = format == RarHeaderIndex::Format::Rar4 ? rar4_pieces(file, protection, pass)
                                                         : rar5_pieces(file, protection, pass);
    return std::make_unique<DecryptingView>(std::move(source));
}

DecryptingView::DecryptingView(std::unique_ptr<PieceSource> source) : source_(std::move(source)) {}

void DecryptingView::produce_to(std::uint64_t offset) {
    std::vector<PlainPiece> block;
    // Whole blocks are taken, so `produced_` may run past `offset`. Pieces only describe their
    // bytes; entry data is not read here.
    while (!ended_ && produced_ < offset) {
        block.clear();
        if (!source_->next(block)) {
            ended_ = true;
            break;
        }
        for (PlainPiece& piece : block) {
            // Sources leave `start` unset; positions follow from the lengths of the pieces before.
            piece.start = produced_;
            produced_ += piece.length;
            pieces_.push_back(std::move(piece));
        }
    }
}

// The walk never reads behind the header it is at, nor libarchive behind what it read last.
void DecryptingView::drop_before(std::uint64_t offset) {
    // A piece ending exactly at `offset` goes too, but the last one is kept whatever the offset.
    while (!pieces_.empty() && pieces_.front().start + pieces_.front().length <= offset &&
           pieces_.size() > 1) {
        pieces_.pop_front();
    }
}

bool DecryptingView::reaches(std::uint64_t offset) {
    produce_to(offset);
    return produced_ >= offset;
}

bool DecryptingView::append(const PlainPiece& piece, std::uint64_t from, std::size_t count) {
    if (piece.data) {
        const std::size_t at = scratch_.size();
        scratch_.resize(at + count);
        const std::size_t got =
            piece.data->read(piece.data_offset + from, scratch_.data() + at, count);
        // Trims the room made for `count` bytes to what was delivered, so a short read leaves no
        // padding in the result.
        scratch_.resize(at + got);
        return got == count;
    }
    if (piece.file) {
        return append_file_range(*piece.file, piece.file_offset + from, count, scratch_);
    }
    scratch_.append(piece.bytes, static_cast<std::size_t>(from), count);
    return true;
}

std::optional<std::string_view> DecryptingView::read(std::uint64_t offset, std::size_t length,
                                                     std::size_t /*prefetch*/) {
    // Keeps offset + length from wrapping round to a small number.
    if (length > UINT64_MAX - offset) return std::nullopt;
    // Producing comes before dropping, so a jump forward also discards the pieces it skipped over.
    produce_to(offset + length);
    drop_before(offset);
    scratch_.clear();
    std::uint64_t at = offset;
    // A read over the end is shortened, and one starting past it gives an empty view, not nullopt.
    const std::uint64_t end = std::min(offset + length, produced_);
    for (const PlainPiece& piece : pieces_) {
        if (at >= end) break;
        const std::uint64_t piece_end = piece.start + piece.length;
        if (piece_end <= at) continue;
        if (piece.start > at) return std::nullopt;  // dropped: read behind the window
        // With pieces 0-99 and 100-299, read(90, 30) takes 10 bytes at 90 of the first, then 20 at
        // 0 of the second.
        const std::size_t count = static_cast<std::size_t>(std::min(end, piece_end) - at);
        if (!append(piece, at - piece.start, count)) break;  // the file ends early
        at += count;
    }
    // Points into `scratch_`, so it holds only until the next read.
    return std::string_view(scratch_);
}

std::optional<ProtectionFacts> DecryptingView::protection_at(std::uint64_t offset) {
    for (const PlainPiece& piece : pieces_) {
        // Only a rewritten header has `bytes`, and it is found only while still in the window: ask
        // before reading on past it.
        if (piece.start == offset && !piece.bytes.empty()) return piece.facts;
    }
    return std::nullopt;
}

}  // namespace brenmoor::core
