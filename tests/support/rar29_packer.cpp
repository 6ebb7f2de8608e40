/*
 * Packs files into RAR 2.9 LZ streams that libarchive can read. `tokenize` turns the files into
 * literals and matches, a first pass counts the symbols these need, Huffman codes are made from
 * the counts, and a second pass writes the bits. Both passes use `split`, so what is counted is
 * what is sent. One set of codes serves all files of a call and is written at the head of the
 * first stream only, so the later streams can be decoded only after it. The last two functions
 * wrap the streams as archive entries.
 */
#include "tests/support/rar29_packer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <queue>

namespace brenmoor::testing {
namespace {

// The main alphabet holds the 256 literal bytes, the end mark at 256 and the 28 length slots from
// 271 to 298, which is why it ends at 299.
constexpr std::size_t kMainSymbols = 299;
constexpr std::size_t kOffsetSymbols = 60;
constexpr std::size_t kLowOffsetSymbols = 17;
constexpr std::size_t kLengthSymbols = 28;
constexpr int kMaxCodeLength = 15;
constexpr std::size_t kEndOfFileSymbol = 256;
constexpr std::size_t kFirstMatchSymbol = 271;
// One below the distance where a second length adjustment begins, so matches made here are sent at
// most one shorter.
constexpr std::size_t kMaxDistance = 0x3FFFF;
constexpr std::size_t kMaxMatch = 255;
// Bounds the search on repetitive data, where a chain of candidates may be very long.
constexpr int kChainSteps = 48;

// Length and distance slots: a base and a count of extra bits each, in the format's order.
struct Slots {
    std::array<std::uint32_t, kLengthSymbols> length_base{};
    std::array<int, kLengthSymbols> length_bits{};
    std::array<std::uint32_t, kOffsetSymbols> offset_base{};
    std::array<int, kOffsetSymbols> offset_bits{};
    // Each base is the one before plus the number of values its extra bits can tell apart, so the
    // slots meet without gaps. Length slots 0 to 7 hold one value each; slot 8 has one extra bit
    // and covers 8 and 9, so slot 9 starts at 10.
    Slots() {
        std::uint32_t base = 0;
        for (std::size_t i = 0; i < kLengthSymbols; ++i) {
            length_bits[i] = i < 8 ? 0 : static_cast<int>(i - 4) / 4;
            length_base[i] = base;
            base += 1u << length_bits[i];
        }
        base = 0;
        for (std::size_t i = 0; i < kOffsetSymbols; ++i) {
            offset_bits[i] = i < 4 ? 0 : i < 36 ? static_cast<int>(i - 2) / 2 : i < 48 ? 16 : 18;
            offset_base[i] = base;
            base += 1u << offset_bits[i];
        }
    }
};
const Slots kSlots;

template <std::size_t N>
std::size_t slot_of(const std::array<std::uint32_t, N>& bases, std::uint32_t value) {
    // Finds the last base not above the value: 9 lies between the bases 8 and 10 and gets slot 8.
    // The first base is 0, so the subtraction cannot wrap.
    const auto after = std::upper_bound(bases.begin(), bases.end(), value);
    return static_cast<std::size_t>(after - bases.begin()) - 1u;
}

struct Token {
    std::uint32_t length = 0;  // 0: a literal
    std::uint32_t value = 0;   // the literal byte, or the distance back
};

// Collects bits into bytes, the highest bit first: `put(5, 3)` appends 1, 0, 1. A count of zero
// bits writes nothing.
class BitWriter {
  public:
    void put(std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            current_ = static_cast<unsigned char>((static_cast<unsigned>(current_) << 1u) |
                                                  ((value >> i) & 1u));
            if (++filled_ == 8) flush_byte();
        }
    }
    // Fills the last byte with zero bits, and adds nothing when the bits already end on a byte.
    // The bytes are moved out, so a writer serves for one stream.
    std::string finish() {
        while (filled_ != 0)
            put(0, 1);
        return std::move(out_);
    }

  private:
    void flush_byte() {
        out_.push_back(static_cast<char>(current_));
        current_ = 0;
        filled_ = 0;
    }
    std::string out_;
    unsigned char current_ = 0;
    int filled_ = 0;
};

// Huffman code lengths of at most kMaxCodeLength bits; 0 for symbols never used. libarchive
// accepts no code of fewer than two symbols, so a code gets two at least.
std::vector<int> code_lengths(std::vector<std::uint64_t> counts) {
    // Symbols 0 and 1 are counted as if used once, so a code without any use still comes out as
    // two codes of one bit.
    if (std::count_if(counts.begin(), counts.end(), [](std::uint64_t c) { return c > 0; }) < 2) {
        counts[0] = std::max<std::uint64_t>(counts[0], 1);
        counts[1] = std::max<std::uint64_t>(counts[1], 1);
    }
    for (;;) {
        std::vector<int> lengths(counts.size(), 0);
        struct Node {
            std::uint64_t weight;
            std::vector<std::size_t> symbols;
        };
        // The queue puts its largest element on top, so the reversed comparison brings out the
        // lightest node.
        auto heavier = [](const Node& a, const Node& b) { return a.weight > b.weight; };
        std::priority_queue<Node, std::vector<Node>, decltype(heavier)> nodes(heavier);
        for (std::size_t s = 0; s < counts.size(); ++s) {
            if (counts[s] > 0) nodes.push(Node{counts[s], {s}});
        }
        while (nodes.size() > 1) {
            Node a = nodes.top();
            nodes.pop();
            Node b = nodes.top();
            nodes.pop();
            // Joining two nodes puts their symbols one level deeper, which is one more bit for
            // each. Counting that here saves building a tree.
            for (std::size_t s : a.symbols)
                ++lengths[s];
            for (std::size_t s : b.symbols)
                ++lengths[s];
            a.symbols.insert(a.symbols.end(), b.symbols.begin(), b.symbols.end());
            nodes.push(Node{a.weight + b.weight, std::move(a.symbols)});
        }
        if (*std::max_element(lengths.begin(), lengths.end()) <= kMaxCodeLength) return lengths;
        // Rounding up keeps a used symbol at 1 or more, so it never loses its code, while the
        // counts draw together: 1 and 1000 become 1 and 500. At the latest when all are 1 the
        // lengths fit, as 299 equal symbols need at most 9 bits.
        for (auto& c : counts)
            c = c == 0 ? 0 : (c + 1) / 2;  // flatten and try again
    }
}

// Canonical codes: shorter first, then in symbol order.
std::vector<std::uint32_t> canonical_codes(const std::vector<int>& lengths) {
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    std::uint32_t next = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] == length) codes[s] = next++;
        }
        // Going to the next length appends a zero bit, which keeps shorter codes from being the
        // start of longer ones. Lengths 1, 2, 2 give 0, 10, 11.
        next <<= 1;
    }
    return codes;
}

struct Code {
    // Must stay declared before `codes`, which is initialised from it.
    std::vector<int> lengths;
    std::vector<std::uint32_t> codes;
    explicit Code(const std::vector<std::uint64_t>& counts)
        : lengths(code_lengths(counts)), codes(canonical_codes(lengths)) {}
    // A symbol that was not counted has length 0 and would silently write nothing, so the counting
    // pass must see each symbol that is sent.
    void put(BitWriter& out, std::size_t symbol) const { out.put(codes[symbol], lengths[symbol]); }
};

// Distances of 0x2000 and more are sent one shorter, and of 0x40000 and more two shorter.
std::uint32_t length_adjustment(std::uint32_t distance) {
    return (distance >= 0x2000 ? 1u : 0u) + (distance >= 0x40000 ? 1u : 0u);
}

// Greedy matches over the whole stream, one token list per file.
std::vector<std::vector<Token>> tokenize(const std::vector<std::string>& files) {
    // The files are joined so that a match can reach back into an earlier one.
    std::string stream;
    for (const std::string& f : files)
        stream += f;
    // `head` holds the latest position of each hash and `previous` the one before it with the same
    // hash; -1 ends a chain.
    std::vector<std::int64_t> head(1 << 16, -1);
    std::vector<std::int64_t> previous(stream.size(), -1);
    const auto hash = [&](std::size_t at) {
        const auto b = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(stream[i]));
        };
        // Different bytes may share a hash. That costs time only, because the search compares the
        // bytes themselves.
        return ((b(at) << 8) ^ (b(at + 1) << 4) ^ b(at + 2)) & 0xFFFFu;
    };
    const auto remember = [&](std::size_t at) {
        if (at + 2 >= stream.size()) return;
        const auto h = hash(at);
        previous[at] = head[h];
        head[h] = static_cast<std::int64_t>(at);
    };
    std::vector<std::vector<Token>> tokens;
    std::size_t pos = 0;
    for (const std::string& file : files) {
        std::vector<Token>& out = tokens.emplace_back();
        const std::size_t end = pos + file.size();
        while (pos < end) {
            std::size_t best_length = 0;
            std::size_t best_distance = 0;
            // Three bytes must be left in this file, which also keeps the hash inside the stream.
            if (pos + 2 < end) {
                std::int64_t candidate = head[hash(pos)];
                for (int step = 0; candidate >= 0 && step < kChainSteps; ++step) {
                    const auto c = static_cast<std::size_t>(candidate);
                    const std::size_t distance = pos - c;
                    // A chain runs from newer to older positions, so those after this one are
                    // farther still.
                    if (distance > kMaxDistance) break;
                    std::size_t length = 0;
                    const std::size_t limit = std::min(kMaxMatch, end - pos);
                    // The source may run into the bytes being matched: in "aaaa" the last three
                    // are a match at distance 1. The limit stops a match at the end of its file.
                    while (length < limit && stream[c + length] == stream[pos + length])
                        ++length;
                    // Keeps the length sent from going below zero: at distance 0x2000 a match
                    // needs 4 bytes, sent as 4 - 1 - 3 = 0.
                    const std::size_t minimum =
                        3 + length_adjustment(static_cast<std::uint32_t>(distance));
                    if (length >= minimum && length > best_length) {
                        best_length = length;
                        best_distance = distance;
                    }
                    candidate = previous[c];
                }
            }
            if (best_length == 0) {
                out.push_back(Token{0, static_cast<unsigned char>(stream[pos])});
                remember(pos++);
                continue;
            }
            out.push_back(Token{static_cast<std::uint32_t>(best_length),
                                static_cast<std::uint32_t>(best_distance)});
            // Positions inside the match are entered too, so later matches can start at them.
            for (std::size_t i = 0; i < best_length; ++i)
                remember(pos++);
        }
    }
    return tokens;
}

struct MatchParts {
    std::size_t length_slot;
    std::uint32_t length_extra;
    std::size_t offset_slot;
    std::uint32_t offset_extra;  // without the low four bits where those have their own code
    int low_offset;              // -1 when the slot sends no low-offset symbol
};

// Splits a match into its symbols and extra bits. Length 20 at distance 100 is sent as 17, slot 12
// (base 16) with extra 1, and as 99, slot 13 (base 96) with extra 3, which goes wholly into the
// low-offset symbol.
MatchParts split(const Token& t) {
    MatchParts p{};
    const std::uint32_t sent_length = t.length - length_adjustment(t.value) - 3;
    p.length_slot = slot_of(kSlots.length_base, sent_length);
    p.length_extra = sent_length - kSlots.length_base[p.length_slot];
    const std::uint32_t distance = t.value - 1;
    p.offset_slot = slot_of(kSlots.offset_base, distance);
    const std::uint32_t extra = distance - kSlots.offset_base[p.offset_slot];
    if (p.offset_slot > 9) {
        p.offset_extra = extra >> 4;
        p.low_offset = static_cast<int>(extra & 15u);
    } else {
        p.offset_extra = extra;
        p.low_offset = -1;
    }
    return p;
}

void put_tables(BitWriter& out, const Code& main, const Code& offset, const Code& low,
                const std::vector<int>& length_lengths) {
    out.put(0, 1);  // LZ, not PPMd
    out.put(0, 1);  // new tables, not changes to the old ones
    // The pre-code: lengths 0..15 as four-bit codes, in symbol order.
    for (int s = 0; s < 20; ++s)
        out.put(s < 16 ? 4 : 0, 4);
    // With sixteen codes of four bits, the code of a symbol is its own number, so a length is
    // written as its plain value: 7 as 0111. Symbols 16 to 19 have no code, so no runs are used
    // and all 404 lengths are written out. `kMaxCodeLength` keeps them within four bits.
    for (int l : main.lengths)
        out.put(static_cast<std::uint32_t>(l), 4);
    for (int l : offset.lengths)
        out.put(static_cast<std::uint32_t>(l), 4);
    for (int l : low.lengths)
        out.put(static_cast<std::uint32_t>(l), 4);
    for (int l : length_lengths)
        out.put(static_cast<std::uint32_t>(l), 4);
}

}  // namespace

std::vector<std::string> pack_rar29_solid(const std::vector<std::string>& files) {
    const std::vector<std::vector<Token>> tokens = tokenize(files);
    std::vector<std::uint64_t> main_counts(kMainSymbols, 0);
    std::vector<std::uint64_t> offset_counts(kOffsetSymbols, 0);
    std::vector<std::uint64_t> low_counts(kLowOffsetSymbols, 0);
    for (const auto& file : tokens) {
        for (const Token& t : file) {
            if (t.length == 0) {
                ++main_counts[t.value];
                continue;
            }
            const MatchParts p = split(t);
            ++main_counts[kFirstMatchSymbol + p.length_slot];
            ++offset_counts[p.offset_slot];
            if (p.low_offset >= 0) ++low_counts[static_cast<std::size_t>(p.low_offset)];
        }
    }
    // One end mark is sent per file, so it has to be counted as often.
    main_counts[kEndOfFileSymbol] += tokens.size();
    const Code main(main_counts);
    const Code offset(offset_counts);
    const Code low(low_counts);
    const Code length_code(std::vector<std::uint64_t>(kLengthSymbols, 0));  // never used here

    std::vector<std::string> packed;
    for (std::size_t f = 0; f < tokens.size(); ++f) {
        BitWriter out;
        if (f == 0) put_tables(out, main, offset, low, length_code.lengths);
        for (const Token& t : tokens[f]) {
            if (t.length == 0) {
                main.put(out, t.value);
                continue;
            }
            const MatchParts p = split(t);
            main.put(out, kFirstMatchSymbol + p.length_slot);
            out.put(p.length_extra, kSlots.length_bits[p.length_slot]);
            offset.put(out, p.offset_slot);
            const int bits = kSlots.offset_bits[p.offset_slot];
            if (p.low_offset >= 0) {
                // Slots 10 and 11 have just four extra bits, and the low-offset symbol carries all
                // of them.
                if (bits > 4) out.put(p.offset_extra, bits - 4);
                low.put(out, static_cast<std::size_t>(p.low_offset));
            } else {
                out.put(p.offset_extra, bits);
            }
        }
        // Readers decode until this mark, not until the size: the end of a file, with the
        // same tables for the next one.
        main.put(out, kEndOfFileSymbol);
        out.put(0, 1);  // a new file follows, not new tables within this one
        out.put(0, 1);  // the next file keeps these tables
        packed.push_back(out.finish());
    }
    return packed;
}

RarEntry packed_entry(std::string name, const std::string& data, std::string packed) {
    // Without a stream of its own the data is packed alone, tables included. An empty file still
    // packs to some bytes for its end mark, so an empty string can only mean that nothing was
    // packed yet.
    if (packed.empty()) packed = pack_rar29_solid({data}).front();
    RarEntry e = file_entry(std::move(name), std::move(packed));
    // `file_entry` was given the packed bytes, so the size and checksum are set to those of the
    // data they unpack to.
    e.declared_size = data.size();
    e.data_crc = crc32_of(data);
    e.rar4_method = 0x33;  // normal
    return e;
}

std::vector<RarEntry> packed_entries(const std::vector<std::string>& files, bool solid) {
    const std::vector<std::string> stream =
        solid ? pack_rar29_solid(files) : std::vector<std::string>();
    std::vector<RarEntry> entries;
    for (std::size_t i = 0; i < files.size(); ++i) {
        RarEntry e =
            packed_entry("f" + std::to_string(i), files[i], solid ? stream[i] : std::string());
        // The first entry is left unflagged, since its stream carries the tables and refers to
        // nothing before it.
        if (solid && i > 0) e.rar4_extra_flags = 0x0010;
        entries.push_back(e);
    }
    return entries;
}

}  // namespace brenmoor::testing
