#pragma once
// Messages delivered to components by handler name ("OnMessageSelected", "OnButtonMessageOK").
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class GameObject;

// A list of texts, for handlers that take several values ("LoadLevel(slot, name)").
using MessageTexts = std::vector<std::string>;
using MessageArg = std::variant<std::monostate, int, float, std::string, GameObject*, MessageTexts>;
using MessageHandler = std::function<void(const MessageArg&)>;

inline const std::string& messageText(const MessageArg& arg) {
    static const std::string kEmpty;
    const auto* text = std::get_if<std::string>(&arg);
    return text ? *text : kEmpty;
}

// The texts of a list argument; a single text counts as a list of one, anything else as none.
inline MessageTexts messageTexts(const MessageArg& arg) {
    if (const auto* texts = std::get_if<MessageTexts>(&arg))
        return *texts;
    if (const auto* text = std::get_if<std::string>(&arg))
        return {*text};
    return {};
}

}  // namespace engine
