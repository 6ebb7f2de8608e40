#include "tests/support/rar5_packer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace brenmoor::testing {
namespace {

// The code tables of a block, in the order they are stored.
constexpr std::size_t kMainCodes = 306;  // literals, filters, repeats, matches
constexpr std::size_t kDistanceCodes = 64;
constexpr std::size_t kLowDistanceCodes = 16;
constexpr std::size_t kRepeatLengthCodes = 44;
constexpr std::size_t kTableCodes = 20;  // the code the other tables' lengths are written in
constexpr std::size_t kAllCodes =
    kMainCodes + kDistanceCodes + kLowDistanceCodes + kRepeatLengthCodes;

constexpr unsigned kRepeatLast = 257;    // the last match again
constexpr unsigned kLongestMatch = 305;  // length slot 43: 3586 and 9 more bits
constexpr unsigned kLongestLength = 4097;
constexpr unsigned kDistanceFour = 3;  // distance slot 3: distance 4, no more bits
constexpr std::size_t kDistance = 4;
constexpr std::size_t kMaxBlockBits = 64 * 1024 * 8 - 64;

constexpr std::uint64_t kMethodNormal = 3 << 7;
constexpr std::uint64_t kSolidFlag = 0x40;

class BitWriter {
  public:
    void put(std::uint32_t value, unsigned count) {
        for (unsigned i = count; i-- > 0;) {
            if (bits_ % 8 == 0) bytes_.push_back('\0');
            if ((value >> i) & 1) bytes_.back() |= static_cast<char>(0x80 >> (bits_ % 8));
            ++bits_;
        }
    }
    std::size_t bits() const { return bits_; }
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
    std::size_t bits_ = 0;
};

struct Code {
    std::uint32_t bits = 0;
    unsigned length = 0;
};

// Canonical codes from their lengths, shortest first and by symbol within a length.
std::vector<Code> canonical(const std::vector<unsigned>& lengths) {
    std::vector<Code> codes(lengths.size());
    std::uint32_t next = 0;
    for (unsigned length = 1; length < 16; ++length) {
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (lengths[symbol] != length) continue;
            codes[symbol] = Code{next++, length};
        }
        next <<= 1;
    }
    return codes;
}

struct Tables {
    std::vector<unsigned> lengths = std::vector<unsigned>(kAllCodes, 0);
    std::vector<Code> main;
    std::vector<Code> distance;
};

// Literals take nine bits, a repeat of the last match two, the longest match nine.
Tables tables() {
    Tables t;
    for (unsigned literal = 0; literal < 256; ++literal)
        t.lengths[literal] = 9;
    t.lengths[kRepeatLast] = 2;
    t.lengths[kLongestMatch] = 9;
    t.lengths[kMainCodes + 0] = 1;
    t.lengths[kMainCodes + kDistanceFour] = 1;
    t.main = canonical({t.lengths.begin(), t.lengths.begin() + kMainCodes});
    t.distance = canonical(
        {t.lengths.begin() + kMainCodes, t.lengths.begin() + kMainCodes + kDistanceCodes});
    return t;
}

// The tables' lengths: first the table code's own twenty lengths as four-bit numbers (all five
// bits long here), then each length in that code.
void write_tables(BitWriter& out, const Tables& t) {
    for (std::size_t i = 0; i < kTableCodes; ++i)
        out.put(5, 4);
    const std::vector<Code> table_code = canonical(std::vector<unsigned>(kTableCodes, 5));
    for (const unsigned length : t.lengths)
        out.put(table_code[length].bits, table_code[length].length);
}

void put(BitWriter& out, const Code& code) {
    out.put(code.bits, code.length);
}

// One piece of the stream: a literal, or a match of kLongestLength at distance 4.
struct Token {
    bool match = false;
    unsigned char literal = 0;
};

std::vector<Token> tokens(const std::string& data) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t run = 0;
        if (i >= kDistance) {
            while (run < kLongestLength && i + run < data.size() &&
                   data[i + run] == data[i + run - kDistance]) {
                ++run;
            }
        }
        if (run == kLongestLength) {
            out.push_back(Token{true, 0});
            i += run;
            continue;
        }
        // No match starts before the repeat ends here, so these are all literals.
        const std::size_t end = std::max(i + 1, i + run);
        for (; i < end; ++i)
            out.push_back(Token{false, static_cast<unsigned char>(data[i])});
    }
    return out;
}

std::string block(const BitWriter& bits, bool with_tables, bool last) {
    const std::string& payload = bits.bytes();
    const std::size_t size = payload.size();
    const unsigned size_bytes = size < 0x100 ? 1 : size < 0x10000 ? 2 : 3;
    const auto used_in_last = static_cast<unsigned>(bits.bits() - 8 * (size - 1));
    unsigned flags = ((size_bytes - 1) << 3) | (used_in_last - 1);
    if (with_tables) flags |= 0x80;
    if (last) flags |= 0x40;
    unsigned check = 0x5A ^ flags;
    std::string header(1, static_cast<char>(flags));
    header.push_back('\0');
    for (unsigned i = 0; i < size_bytes; ++i) {
        const auto byte = static_cast<unsigned char>(size >> (8 * i));
        header.push_back(static_cast<char>(byte));
        check ^= byte;
    }
    header[1] = static_cast<char>(check);
    return header + payload;
}

}  // namespace

std::string pack_rar5(const std::string& data) {
    const Tables t = tables();
    std::string out;
    BitWriter bits;
    write_tables(bits, t);
    bool with_tables = true;
    bool matched = false;  // a match of the longest length at distance 4 is the last one
    for (const Token& token : tokens(data)) {
        if (bits.bits() > kMaxBlockBits) {
            out += block(bits, with_tables, false);
            bits = BitWriter();
            with_tables = false;
        }
        if (!token.match) {
            put(bits, t.main[token.literal]);
        } else if (matched) {
            put(bits, t.main[kRepeatLast]);
        } else {
            put(bits, t.main[kLongestMatch]);
            bits.put(kLongestLength - 3586, 9);
            put(bits, t.distance[kDistanceFour]);
            matched = true;
        }
    }
    return out + block(bits, with_tables, true);
}

RarEntry packed_rar5_entry(std::string name, const std::string& data, bool solid) {
    RarEntry entry = file_entry(std::move(name), pack_rar5(data));
    entry.declared_size = data.size();
    entry.data_crc = crc32_of(data);
    entry.rar5_compression = kMethodNormal | (solid ? kSolidFlag : 0);
    return entry;
}

}  // namespace brenmoor::testing
