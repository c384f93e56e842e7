#pragma once
// The system clipboard while SDL's video is up; an in-process one otherwise (headless runs and
// tests), so copy and paste work the same everywhere.
#include <string>
#include <string_view>

namespace engine {

class Clipboard {
public:
    // Text stops at a NUL character, as the system clipboard holds C strings.
    void setText(std::string_view text);
    std::string text() const;

private:
    std::string m_local;
};

}  // namespace engine
