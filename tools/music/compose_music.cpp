// Writes the game's music (composed as note data in music_score.cpp) as MIDI files.
//   cavewing-compose-music [DIR]    (default: data/music)
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>

#include "music_score.h"

// Composes the whole set of pieces in memory, converts each to MIDI bytes and writes it into the
// chosen directory, with one summary line per file. The note text is parsed before the first file
// is opened, so a malformed note ends the run with exit code 1 and no piece written.
int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")))) {
        std::printf("usage: %s [DIR]\nWrites the game's music as MIDI files into DIR (default data/music).\n",
                    argv[0]);
        return argc > 2 ? 2 : 0;
    }
    const std::filesystem::path dir = argc == 2 ? argv[1] : "data/music";
    try {
        std::filesystem::create_directories(dir);
        for (const music::Piece& piece : music::composeAll()) {
            const std::vector<uint8_t> bytes = music::writeMidi(piece.song);
            const std::filesystem::path path = dir / piece.file;
            // An older file of the same name is emptied first, and a failed open leaves the stream
            // bad, so the test after the write reports it.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("%s: %zu bytes, %.1f beats at %d bpm\n", path.c_str(), bytes.size(),
                        piece.song.lengthBeats, piece.song.beatsPerMinute);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot compose the music: %s\n", e.what());
        return 1;
    }
    return 0;
}
