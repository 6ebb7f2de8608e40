#pragma once

// A protected archive file as a plain one: the bytes a RAR writer would have written without
// the password, produced as they are read. Headers come decrypted where the archive encrypted
// them and rewritten without what encryption added (the encryption header and records, salts,
// flags, tweaked checksums), with their CRCs made anew; an entry's data comes decrypted and
// cut where its plaintext ends. A header that was damaged stays damaged: it is passed on as it
// decrypted, so its CRC fails where the walk checks it. The header walk and libarchive both read
// these bytes, so every check applies to them unchanged. Nothing of the plaintext is written to
// disk, and only the pieces around the place being read are kept.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/src/archive_bytes.h"
#include "core/src/protected_data.h"
#include "core/src/protection_facts.h"
#include "core/src/rar_header_index.h"

namespace brenmoor::core {

class WindowedFile;

// One piece of the plain bytes: a header, rewritten; a run of the file as it lies; or part of a
// protected entry's data.
struct PlainPiece {
    std::uint64_t length = 0;
    std::string bytes;  // a rewritten header's
    std::shared_ptr<WindowedFile> file;
    std::uint64_t file_offset = 0;  // where the run lies in `file`
    std::shared_ptr<ProtectedData> data;
    std::uint64_t data_offset = 0;         // where the piece starts in the data's plaintext
    std::optional<ProtectionFacts> facts;  // of a header: what protected its entry
    std::uint64_t start = 0;  // set by the view: where the piece starts in the plain bytes
};

// The pieces of one archive file, a block at a time, for one RAR format.
class PieceSource {
  public:
    virtual ~PieceSource() = default;
    // Appends the next block's pieces; false at the end of the file. Throws Failure, e.g.
    // WrongPassword where the password cannot be right.
    virtual bool next(std::vector<PlainPiece>& pieces) = 0;
};

class Protection;

// What one pass over the volumes of a set carries from a volume's view to the next.
struct ViewPass {
    std::shared_ptr<ProtectedData> open_data;  // the entry whose data goes on in the next volume
    bool names_hidden = false;                 // an archive encryption header was met
};

// What the sources of both formats share: the file read forward through, and the pieces that
// pass its bytes on as they lie or carry a protected entry's.
class FilePieces : public PieceSource {
  protected:
    FilePieces(std::shared_ptr<WindowedFile> file, Protection& protection, ViewPass& pass);

    PlainPiece file_run(std::uint64_t offset, std::uint64_t length) const;
    static PlainPiece header_piece(std::string bytes);
    // The rest of the file as it lies, ending the pieces.
    void pass_on_rest(std::vector<PlainPiece>& pieces);
    // `size` bytes of data as they lie; the rest of the file where it holds fewer.
    void data_as_it_lies(std::uint64_t size, std::vector<PlainPiece>& pieces);

    // The next `size` bytes of the file as the part of a protected entry's data they are:
    // its stream goes on from the volume before where `split_before` (else `make` starts it),
    // and into the next where `split_after`. A file that ends inside them ends the pieces.
    struct DataPart {
        std::shared_ptr<ProtectedData> data;
        ProtectedData::Presented presented;
    };
    template <typename MakeData>
    DataPart protected_part(std::uint64_t size, bool split_before, bool split_after,
                            MakeData make) {
        std::shared_ptr<ProtectedData> data = split_before ? pass_.open_data : nullptr;
        if (!data) data = make();
        return take_part(std::move(data), size, split_after);
    }
    // The rewritten header, then the part's plaintext.
    void push_protected(std::string header, const ProtectionFacts& facts, const DataPart& part,
                        std::vector<PlainPiece>& pieces);

    std::shared_ptr<WindowedFile> file_;
    Protection& protection_;
    ViewPass& pass_;
    std::uint64_t offset_ = 0;  // where the file is read next
    bool ended_ = false;

  private:
    DataPart take_part(std::shared_ptr<ProtectedData> data, std::uint64_t size, bool split_after);
};

// The pieces of a RAR5 and of a RAR 1.5-4.x file, decrypted with `protection`'s password.
std::unique_ptr<PieceSource> rar5_pieces(std::shared_ptr<WindowedFile> file, Protection& protection,
                                         ViewPass& pass);
std::unique_ptr<PieceSource> rar4_pieces(std::shared_ptr<WindowedFile> file, Protection& protection,
                                         ViewPass& pass);

// A view of the archive file at `path`, for the walk or libarchive; null when it cannot be opened.
std::unique_ptr<ArchiveBytes> open_decrypting_view(const std::filesystem::path& path,
                                                   RarHeaderIndex::Format format,
                                                   Protection& protection, ViewPass& pass);

class DecryptingView : public ArchiveBytes {
  public:
    explicit DecryptingView(std::unique_ptr<PieceSource> source);

    std::optional<std::string_view> read(std::uint64_t offset, std::size_t length,
                                         std::size_t prefetch) override;
    bool reaches(std::uint64_t offset) override;
    std::optional<ProtectionFacts> protection_at(std::uint64_t offset) override;

  private:
    // Produces pieces until they reach `offset` or the file ends.
    void produce_to(std::uint64_t offset);
    void drop_before(std::uint64_t offset);
    bool append(const PlainPiece& piece, std::uint64_t from, std::size_t count);

    std::unique_ptr<PieceSource> source_;
    std::deque<PlainPiece> pieces_;
    std::uint64_t produced_ = 0;  // where the pieces so far end
    bool ended_ = false;
    std::string scratch_;  // the bytes of the last read
};

}  // namespace brenmoor::core
