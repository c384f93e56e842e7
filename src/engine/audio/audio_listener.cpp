/*
 * Copies the x and y of the object's position into the AudioDevice service, if there is one.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

void AudioListener::follow() {
    if (AudioDevice* d = engine().service<AudioDevice>())
        d->setListenerPosition(transform().position().xy());
}

}  // namespace engine
