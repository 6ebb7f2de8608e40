// The run's thread reads multibyte text as UTF-8 and gets its own locale back on every exit;
// other threads never see the switch.
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/src/locale_scope.h"

namespace brenmoor::core {
namespace {

std::string ctype() {
    const char* name = setlocale(LC_CTYPE, nullptr);
    return name != nullptr ? name : "(none)";
}

// How many characters "é€😀" is under the thread's character type: 3 (4 UTF-16 units) in
// UTF-8, -1 or more characters in any other.
long decoded_units() {
    wchar_t wide[16] = {};
    return static_cast<long>(std::mbstowcs(wide, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 16));
}

TEST(WindowsLocale, TheThreadReadsUtf8InsideTheScopeOnly) {
    const std::string before = ctype();
    const int mode_before = _configthreadlocale(0);
    ASSERT_NE(decoded_units(), 4);
    {
        LocaleScope scope;
        EXPECT_EQ(decoded_units(), 4) << ctype();
        std::string other_thread;
        std::thread([&] { other_thread = ctype(); }).join();
        EXPECT_EQ(other_thread, before);
    }
    EXPECT_EQ(ctype(), before);
    EXPECT_EQ(_configthreadlocale(0), mode_before);
    EXPECT_NE(decoded_units(), 4);
}

TEST(WindowsLocale, ThePreviousLocaleComesBackWhenTheRunThrows) {
    for (const char* own : {"C", "English_United States.1252", "Russian_Russia.1251"}) {
        SCOPED_TRACE(own);
        _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
        if (setlocale(LC_CTYPE, own) == nullptr) continue;
        const std::string mine = ctype();
        EXPECT_THROW(
            {
                LocaleScope scope;
                EXPECT_EQ(decoded_units(), 4);
                throw std::runtime_error("the run failed");
            },
            std::runtime_error);
        EXPECT_EQ(ctype(), mine);
        setlocale(LC_CTYPE, "C");
        _configthreadlocale(_DISABLE_PER_THREAD_LOCALE);
    }
}

}  // namespace
}  // namespace brenmoor::core
