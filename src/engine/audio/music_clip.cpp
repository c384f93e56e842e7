/*
 * Builds clips from MIDI bytes held in memory or in a file, and answers questions about them.
 * fromFile checks the size, reads the file and hands its bytes to fromMidi, which measures their
 * length. A failure on either path becomes error text inside the clip, so callers test the clip
 * itself, and the accessors fall back to empty values when there is no data.
 */
#include "engine/audio/music_clip.h"

#include <fstream>
#include <iterator>

#include "engine/audio/midi_length.h"

namespace engine {

namespace {
const std::string kEmpty;
constexpr std::uintmax_t kMaxMusicFileBytes = 4u << 20;  // our pieces are a few kilobytes
}  // namespace

MusicClip MusicClip::fromMidi(std::vector<uint8_t> bytes, std::string name) {
    auto data = std::make_shared<Data>();
    // Measured before the bytes are moved into data below, because the reader only views the
    // vector.
    const MidiLength length = readMidiLength(bytes);
    data->name = std::move(name);
    data->error = length.error.empty() ? std::string{} : "music " + data->name + ": " + length.error;
    data->seconds = length.seconds;
    data->bytes = std::move(bytes);
    return MusicClip(std::move(data));
}

MusicClip MusicClip::fromFile(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    auto failed = [&](const std::string& why) {
        auto data = std::make_shared<Data>();
        data->name = path.filename().string();
        data->error = "music " + path.string() + ": " + why;
        return MusicClip(std::move(data));
    };
    if (ec)
        return failed("cannot be read (" + ec.message() + ")");
    // Checked before reading, so an oversized file is never loaded. Exactly 4 MiB still passes.
    if (size > kMaxMusicFileBytes)
        return failed("is too large for a piece of music");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return failed("cannot be read");
    return fromMidi(std::move(bytes), path.filename().string());
}

const std::string& MusicClip::error() const {
    return m_data ? m_data->error : kEmpty;
}
const std::string& MusicClip::name() const {
    return m_data ? m_data->name : kEmpty;
}
std::span<const uint8_t> MusicClip::bytes() const {
    return m_data ? std::span<const uint8_t>(m_data->bytes) : std::span<const uint8_t>{};
}

}  // namespace engine
