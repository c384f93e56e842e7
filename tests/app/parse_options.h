#pragma once
// The game's command line as the tests give it: words after the program name, parsed quietly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_options.h"

inline app::ParseResult parse(const std::vector<const char*>& args) {
    std::vector<std::string> words = {"cavewing"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    app::ParseResult result = app::parseAppOptions(static_cast<int>(argv.size()), argv.data());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return result;
}
