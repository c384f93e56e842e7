#pragma once
// Reads how long a Standard MIDI File plays, without playing it: the music manager needs a
// jingle's length to know when to hand back to the track it interrupted, also on the null device.
// The reader is defensive: a file it does not understand has no length and says why.
#include <cstdint>
#include <span>
#include <string>

namespace engine {

struct MidiLength {
    double seconds = 0.0;
    std::string error;  // empty when the file was read
    bool ok() const { return error.empty(); }
};

// The time of the last event of any track, with every tempo change applied (formats 0 and 1,
// ticks per quarter note; SMPTE time division is refused).
MidiLength readMidiLength(std::span<const uint8_t> bytes);

}  // namespace engine
