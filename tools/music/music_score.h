#pragma once
// The game's music as note data: four in-game tracks, the menu music and two jingles.
#include <string>
#include <vector>

#include "midi_writer.h"

namespace music {

struct Piece {
    std::string file;  // name in data/music/
    Song song;
};

std::vector<Piece> composeAll();

// Notes from a line of text: "C4:1 Eb4:.5 r:.5 C4+E4+G4:2" (name, octave, ":" beats; "r" rests,
// "+" stacks a chord). Drum hits use K kick, S snare, H closed hat, O open hat, C crash, T tom,
// P clap. Returns the beats the line lasts; notes go to out, shifted by startBeat.
double parseNotes(const std::string& line, double startBeat, int velocity, std::vector<Note>& out);

}  // namespace music
