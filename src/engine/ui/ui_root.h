#pragma once
// The root of one interface. Its reference height is how many interface units the screen (or
// the interface camera's viewport) is tall, whatever the resolution: widgets are laid out in
// these units and scale with the window. The interface camera sits on this object or below it.
#include "engine/core/component.h"

namespace engine {

class UICamera;

class UIRoot : public Component {
public:
    explicit UIRoot(int referenceHeight = 720)
        : m_referenceHeight(referenceHeight > 0 ? referenceHeight : 720) {}

    int referenceHeight() const { return m_referenceHeight; }
    // Values below 1 are ignored: the interface must keep a size.
    void setReferenceHeight(int height) {
        if (height > 0)
            m_referenceHeight = height;
    }

    // The interface camera on this object or below it (including inactive ones), or null.
    UICamera* camera() const;

    // The root above (or on) an object, or null.
    static UIRoot* of(const GameObject& object);

private:
    int m_referenceHeight;
};

}  // namespace engine
