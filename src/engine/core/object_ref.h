#pragma once
// Objects that game code may hold across frames (scene objects, components) carry a life
// token; a Ref to one turns null once it is destroyed, so a stale reference is a null check,
// never a dangling pointer.
#include <memory>

namespace engine {

class Object {
public:
    Object() : m_lifeToken(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // False from the moment the object is destroyed, even before its memory is released.
    bool isAlive() const { return m_lifeToken != nullptr; }
    std::weak_ptr<const void> lifeToken() const { return m_lifeToken; }

protected:
    void expireLifeToken() { m_lifeToken.reset(); }

private:
    std::shared_ptr<const void> m_lifeToken;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_object(object) {
        if (object)
            m_token = object->lifeToken();
    }
    template <typename U>
    Ref(const Ref<U>& other) : m_object(other.get()) {
        if (m_object)
            m_token = m_object->lifeToken();
    }

    T* get() const { return m_token.expired() ? nullptr : m_object; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { *this = Ref(); }

private:
    T* m_object = nullptr;
    std::weak_ptr<const void> m_token;
};

}  // namespace engine
