/*
 * Puts the thread on a locale whose character type is C and whose other categories are C.UTF-8,
 * opens a LocaleScope on top of it, and checks what differs inside the scope and that the earlier
 * locale is back after it.
 */
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <string>

#include "core/src/locale_scope.h"

namespace brenmoor::core {
namespace {

std::string category_name(int category) {
    return nl_langinfo(_NL_LOCALE_NAME(category));
}

// Only the character type switches to UTF-8; the thread's other categories stay untouched.
TEST(LocaleScope, SwitchesOnlyTheCharacterTypeOfThisThread) {
    locale_t all_utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    ASSERT_NE(all_utf8, nullptr);
    // On success newlocale takes over all_utf8 as its base, so only mine is left to free.
    locale_t mine = newlocale(LC_CTYPE_MASK, "C", all_utf8);
    ASSERT_NE(mine, nullptr);
    const locale_t outer = uselocale(mine);
    ASSERT_STREQ(nl_langinfo(CODESET), "ANSI_X3.4-1968");
    {
        LocaleScope scope;
        EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
        EXPECT_EQ(category_name(LC_MESSAGES), "C.UTF-8");
        EXPECT_EQ(category_name(LC_NUMERIC), "C.UTF-8");
    }
    EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), mine);
    EXPECT_STREQ(nl_langinfo(CODESET), "ANSI_X3.4-1968");
    // The thread must leave mine before it is freed.
    uselocale(outer);
    freelocale(mine);
}

}  // namespace
}  // namespace brenmoor::core
