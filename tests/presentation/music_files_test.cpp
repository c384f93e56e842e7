// The music in data/music/ is what the note data writes, and every piece reads as MIDI.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/midi_length.h"
#include "music_score.h"

namespace {

TEST(MusicFiles, TheCommittedFilesMatchTheNoteData) {
    for (const music::Piece& piece : music::composeAll()) {
        const std::filesystem::path path = std::filesystem::path(CAVEWING_MUSIC_DIR) / piece.file;
        std::ifstream in(path, std::ios::binary);
        // A missing file ends the whole test here, while a stale one only fails its check below
        // and the loop goes on to the next piece.
        ASSERT_TRUE(in) << path;
        const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
        EXPECT_EQ(committed, music::writeMidi(piece.song))
            << path << " is stale: run build/<type>/tools/music/cavewing-compose-music data/music";
        const engine::MidiLength length = engine::readMidiLength(committed);
        ASSERT_TRUE(length.ok()) << path << ": " << length.error;
        // Beats become seconds at 60 / beatsPerMinute each, so 6 beats at 90 last 4 s. The
        // tolerance is a millisecond because MIDI stores its tempo in whole microseconds per
        // quarter note.
        EXPECT_NEAR(length.seconds, piece.song.lengthBeats * 60.0 / piece.song.beatsPerMinute, 1e-3) << path;
    }
}

TEST(MusicFiles, NotesReadAsWritten) {
    std::vector<music::Note> notes;
    // The result is the length of the text, not its end beat: 1 + 0.5 + 2 + 0.25 = 3.75. The chord
    // counts once and the bar line takes no time.
    EXPECT_DOUBLE_EQ(music::parseNotes("C4:1 r:.5 | Eb4+G4:2 K:.25", 4.0, 90, notes), 3.75);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].key, 60);
    // The start beat 4.0, plus C4's 1 and the rest's 0.5. The rest moves time on but adds no note.
    EXPECT_DOUBLE_EQ(notes[1].beat, 5.5);
    EXPECT_EQ(notes[1].key, 63);
    EXPECT_EQ(notes[2].key, 67);
    EXPECT_EQ(notes[3].key, 36);
    // "H4" has no length and "Db:1" no octave; both must throw.
    EXPECT_THROW(music::parseNotes("H4", 0, 90, notes), std::invalid_argument);
    EXPECT_THROW(music::parseNotes("Db:1", 0, 90, notes), std::invalid_argument);
    EXPECT_THROW(music::parseNotes("Q4:1", 0, 90, notes), std::invalid_argument);
}

}  // namespace
