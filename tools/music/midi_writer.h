#pragma once
// Writes Standard MIDI Files (format 1, one track per part) from notes in beats.
#include <cstdint>
#include <string>
#include <vector>

namespace music {

inline constexpr int kTicksPerBeat = 480;

struct Note {
    double beat = 0.0;    // start
    double length = 1.0;  // in beats
    int key = 60;         // MIDI key number
    int velocity = 96;
};

struct Track {
    std::string name;
    int channel = 0;  // 9 is General MIDI's drum channel
    int program = 0;  // General MIDI instrument (ignored on the drum channel)
    int volume = 100;
    int pan = 64;
    std::vector<Note> notes;
};

struct Song {
    int beatsPerMinute = 120;
    double lengthBeats = 0.0;  // every track ends here, so a looped piece keeps its bar lines
    std::vector<Track> tracks;
};

std::vector<uint8_t> writeMidi(const Song& song);

}  // namespace music
