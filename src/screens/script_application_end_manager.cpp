#include "screens/script_application_end_manager.h"

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"

void scriptApplicationEndManager::start() {
    // The music has no manager of its own yet: the device's volume silences it with the sounds.
    if (engine::AudioDevice* audio = engine().service<engine::AudioDevice>())
        audio->setListenerVolume(0.0f);
    invoke(m_waitTimeS, [this] {
        if (engine::Device* device = engine().service<engine::Device>())
            device->requestQuit();
        engine().requestQuit();
    });
}
