#pragma once
// Messages delivered to components by handler name ("OnMessageSelected", "OnButtonMessageOK").
#include <functional>
#include <string>
#include <variant>

namespace engine {

class GameObject;

using MessageArg = std::variant<std::monostate, int, float, std::string, GameObject*>;
using MessageHandler = std::function<void(const MessageArg&)>;

inline const std::string& messageText(const MessageArg& arg) {
    static const std::string kEmpty;
    const auto* text = std::get_if<std::string>(&arg);
    return text ? *text : kEmpty;
}

}  // namespace engine
