// Secrets are moved, never copied by accident, never printable, and what they held is gone
// from every place they leave.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {
namespace {

// Checks at compile time that a secret can be neither copied nor streamed, and at run time which
// bytes remain after wiping, moving, cloning, shrinking and clearing. Printable holds when writing
// a const value to a std::ostream compiles, so a stream operator added for secrets would break the
// build. The run-time tests turn text into secrets and back through two helpers, and compare data
// pointers to tell a hand-over from a copy.
template <typename T>
concept Printable = requires(std::ostream& out, const T& value) {
    out << value;
};

static_assert(!std::is_copy_constructible_v<Secret> && !std::is_copy_assignable_v<Secret>,
              "a copy of a secret must be asked for by name (clone)");
static_assert(std::is_nothrow_move_constructible_v<Secret>);
static_assert(!Printable<Secret>, "a secret must not reach a stream");

Secret secret_of(const std::string& text) {
    return Secret(text.data(), text.size());
}

// Takes the length from size(), not from a terminator, so zero bytes survive: five zeroed bytes
// come back as five NULs.
std::string text_of(const Secret& s) {
    return {reinterpret_cast<const char*>(s.data()), s.size()};
}

TEST(Wipe, ZeroesExactlyTheBytesItIsGiven) {
    unsigned char buffer[32];
    for (unsigned char& b : buffer)
        b = 0xAB;
    // Clears indexes 4 to 23; the 4 bytes before and 8 after must keep 0xAB, which shows an
    // overrun on either side.
    wipe(buffer + 4, 20);
    for (std::size_t i = 0; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], i >= 4 && i < 24 ? 0 : 0xAB) << i;
    wipe(nullptr, 0);  // nothing to wipe is no fault
}

TEST(Secret, MovingHandsTheBytesOverAndLeavesTheSourceEmpty) {
    Secret first = secret_of("correct horse");
    // Taken before the move, because first.data() is null afterwards.
    const std::uint8_t* storage = first.data();
    Secret second = std::move(first);
    EXPECT_TRUE(first.empty());  // NOLINT(bugprone-use-after-move): that is the point
    EXPECT_EQ(first.data(), nullptr);
    EXPECT_EQ(second.data(), storage) << "a move must not leave a copy behind";
    EXPECT_EQ(text_of(second), "correct horse");

    Secret third = secret_of("battery staple");
    third = std::move(second);
    EXPECT_EQ(text_of(third), "correct horse");
    EXPECT_TRUE(second.empty());  // NOLINT(bugprone-use-after-move)
}

TEST(Secret, CloneIsAnIndependentCopy) {
    Secret original = secret_of("pa55");
    Secret copy = original.clone();
    EXPECT_NE(copy.data(), original.data());
    copy.data()[0] = 'X';
    EXPECT_EQ(text_of(original), "pa55");
    EXPECT_EQ(text_of(copy), "Xa55");
}

TEST(Secret, ShrinkWipesTheTailItDrops) {
    Secret s = secret_of("0123456789");
    // Reading through this pointer later relies on shrink keeping the same allocation.
    const std::uint8_t* storage = s.data();
    s.shrink(4);
    EXPECT_EQ(text_of(s), "0123");
    // The dropped bytes are still the secret's own memory until it is freed: readable here.
    for (std::size_t i = 4; i < 10; ++i)
        EXPECT_EQ(storage[i], 0) << i;
    s.shrink(8);  // growing is not shrinking
    EXPECT_EQ(s.size(), 4u);
}

TEST(Secret, ClearLeavesItEmpty) {
    Secret s = secret_of("gone");
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.data(), nullptr);
    Secret zeros(5);
    EXPECT_EQ(text_of(zeros), std::string(5, '\0'));
}

TEST(EqualInConstantTime, ComparesWholeStrings) {
    const std::uint8_t a[] = {1, 2, 3, 4};
    const std::uint8_t b[] = {1, 2, 3, 5};
    EXPECT_TRUE(equal_in_constant_time(a, a));
    EXPECT_FALSE(equal_in_constant_time(a, b));
    // The three bytes match the start of a, so only the length makes these unequal.
    EXPECT_FALSE(equal_in_constant_time(std::span(a).first(3), a));
    // Leaves out the fourth byte, the only one that differs.
    EXPECT_TRUE(equal_in_constant_time(std::span(a).first(3), std::span(b).first(3)));
}

}  // namespace
}  // namespace brenmoor::core::crypto
