// A failed check of the class library is a failed test, not a dialog nobody answers; outside a
// test (while the application starts or ends) it is printed and fails the whole run, which the
// test program's main asks WxAssertFailedOutsideTests about at its end.
#pragma once

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

#include <atomic>
#include <cstdio>

namespace torvane::test {

inline std::atomic<bool>& WxAssertFailedOutsideTests()
{
    static std::atomic<bool> failed{false};
    return failed;
}

inline void FailTestOnWxAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                               const wxString& msg)
{
    if (!::testing::UnitTest::GetInstance()->current_test_info()) {
        WxAssertFailedOutsideTests() = true;
        std::fprintf(stderr, "%s(%d): wx assertion %s in %s: %s\n", file.utf8_string().c_str(), line,
                     cond.utf8_string().c_str(), func.utf8_string().c_str(), msg.utf8_string().c_str());
        return;
    }
    ADD_FAILURE_AT(file.utf8_string().c_str(), line) << "wx assertion " << cond << " in " << func << ": " << msg;
}

// From now on every failed check of the class library in this process goes as above.
inline void FailTestsOnWxAsserts()
{
    wxSetAssertHandler(FailTestOnWxAssert);
}

} // namespace torvane::test
