// A check shared by the persistence tests: a refusal is the layer's own error, with its number
// and a description that says why.
#pragma once

#include "platform/com/ComTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline void ExpectControlError(const std::function<void()>& body, long number, const std::string& fragment)
{
    try {
        body();
        ADD_FAILURE() << "no error";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), MakeControlHResult(number)) << e.Description();
        EXPECT_NE(e.Description().find(fragment), std::string::npos) << e.Description();
    }
}
