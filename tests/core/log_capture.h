#pragma once
// Collects the diagnostic lines written while it lives.
#include <gtest/gtest.h>

#include <string>

#include "common/script_misc.h"

class LogCapture {
public:
    LogCapture() {
        scriptMisc::sm_printDebugLog = true;
        testing::internal::CaptureStderr();
    }
    ~LogCapture() {
        if (!m_taken) {
            testing::internal::GetCapturedStderr();
        }
        scriptMisc::sm_printDebugLog = false;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything logged so far; ends the capture.
    std::string take() {
        m_taken = true;
        scriptMisc::sm_printDebugLog = false;
        return testing::internal::GetCapturedStderr();
    }

private:
    bool m_taken = false;
};
