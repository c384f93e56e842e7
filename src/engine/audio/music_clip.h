#pragma once
// A piece of music: the bytes of a Standard MIDI File behind a cheap, shared handle, with the
// length read from the file. The device plays it through SDL_mixer's MIDI (FluidSynth and a
// General MIDI sound font). A default clip is "no music".
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class MusicClip {
public:
    MusicClip() = default;

    // A file that is not MIDI (or cut short) gives an empty clip whose error() says why.
    static MusicClip fromMidi(std::vector<uint8_t> bytes, std::string name = {});
    static MusicClip fromFile(const std::filesystem::path& path);

    bool empty() const { return !m_data || !m_data->error.empty(); }
    const std::string& error() const;
    const std::string& name() const;
    double length() const { return empty() ? 0.0 : m_data->seconds; }  // seconds, played once
    std::span<const uint8_t> bytes() const;

    bool operator==(const MusicClip& other) const { return m_data == other.m_data; }

private:
    struct Data {
        std::vector<uint8_t> bytes;
        std::string name;
        std::string error;
        double seconds = 0.0;
    };
    explicit MusicClip(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

    std::shared_ptr<const Data> m_data;
};

}  // namespace engine
