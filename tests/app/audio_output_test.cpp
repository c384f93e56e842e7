// What a player hears, end to end: the game runs a short headless match flown by the AI with
// its sound going through SDL's "disk" driver into a file, and the file is measured. Four runs
// at once with the music and effect volumes on and off.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Starts the real game four times as child processes, each writing its sound to its own raw file,
// and then measures those files as 16-bit samples. SetUpTestSuite starts every run before it waits
// for the first, so the matches overlap in time, and it leaves process id, exit status and samples
// in the shared table of runs. The single test case reads that table, reduces each run's samples
// to levels with measure, and compares the levels. A run that fails to start shows up as a bad
// exit status and an empty sample list, not as an error during setup.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;  // the mixer's output: stereo, signed 16 bits

// The first three fields are the fixed input of a run; the suite setup fills in the rest. A status
// left at -1 does not read as a normal exit, so a run that never started fails the exit check in
// the test.
struct GameRun {
    const char* name;
    const char* music;
    const char* effects;
    pid_t pid = -1;
    int status = -1;
    std::vector<int16_t> pcm;
};

struct Levels {
    double rms = 0.0;  // whole file
    int peak = 0;
    size_t clipped = 0;  // samples at full scale
    double loudestHalfSecondRms = 0.0;
};

// One pass gathers peak, clipping and the sum of squares, a second takes the loudest window. For
// the samples 3 and -4 the sum is 25, the mean 12.5, the RMS about 3.5 and the peak 4.
Levels measure(const std::vector<int16_t>& pcm) {
    Levels l;
    double sum = 0.0;
    for (int16_t s : pcm) {
        // Widened to int before abs, because -32768 has no positive counterpart in 16 bits. The
        // peak can therefore reach 32768, and the clipping test below uses >= to catch both ends
        // of the range.
        const int a = std::abs(static_cast<int>(s));
        l.peak = std::max(l.peak, a);
        l.clipped += a >= 32767 ? 1 : 0;
        sum += static_cast<double>(s) * s;
    }
    l.rms = pcm.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(pcm.size()));
    const size_t window = kRate;  // half a second of stereo samples
    // Windows follow each other without overlap, and a remainder shorter than 44100 samples is
    // left out. Output of less than half a second keeps a loudest value of 0.
    for (size_t at = 0; at + window <= pcm.size(); at += window) {
        double w = 0.0;
        for (size_t i = at; i < at + window; ++i)
            w += static_cast<double>(pcm[i]) * pcm[i];
        l.loudestHalfSecondRms = std::max(l.loudestHalfSecondRms, std::sqrt(w / static_cast<double>(window)));
    }
    return l;
}

class AudioOutput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path dir = fs::path(CAVEWING_TEST_DIR) / "audio-output";
        // Files from an earlier run are removed first, otherwise a game that wrote nothing would
        // be measured by its old output.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (GameRun& r : runs) {
            const std::string file = (dir / (std::string(r.name) + ".raw")).string();
            std::vector<std::string> env;
            for (char** e = environ; *e; ++e) {
                const std::string v = *e;
                // Inherited values of these two variables are dropped so that the ones added below
                // are the only ones the child sees.
                if (v.rfind("SDL_AUDIODRIVER=", 0) != 0 && v.rfind("SDL_DISKAUDIOFILE=", 0) != 0)
                    env.push_back(v);
            }
            env.push_back("SDL_AUDIODRIVER=disk");
            env.push_back("SDL_DISKAUDIOFILE=" + file);
            env.push_back("SDL_VIDEODRIVER=offscreen");
            const std::vector<std::string> args = {CAVEWING_EXECUTABLE,
                                                   "--headless",
                                                   "--sound",
                                                   "--ai-only",
                                                   "--level",
                                                   "1",
                                                   "--frames",
                                                   "330",
                                                   "--seed",
                                                   "5",
                                                   "--data-dir",
                                                   (dir / (std::string(r.name) + "-data")).string(),
                                                   "--music-volume",
                                                   r.music,
                                                   "--sfx-volume",
                                                   r.effects};
            // These arrays only point into the strings of args and env, so both vectors must be
            // complete before this and stay unchanged until the spawn. Each array ends with a null
            // pointer, as posix_spawn requires.
            std::vector<char*> argv, envp;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            for (const std::string& v : env)
                envp.push_back(const_cast<char*>(v.c_str()));
            envp.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            if (posix_spawn(&r.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
                r.pid = -1;
            posix_spawn_file_actions_destroy(&actions);
        }
        for (GameRun& r : runs) {
            // The guard matters because waitpid with -1 would wait for any child and could take
            // the exit status of another run.
            if (r.pid > 0)
                waitpid(r.pid, &r.status, 0);
            std::ifstream in(dir / (std::string(r.name) + ".raw"), std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
            // Two bytes make one sample, so an odd last byte is dropped: 7 bytes give 3 samples. A
            // missing file gives no bytes and an empty list.
            r.pcm.resize(bytes.size() / 2);
            std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(r.pcm.size() * 2),
                      reinterpret_cast<char*>(r.pcm.data()));
        }
    }

    static const GameRun& run(const char* name) {
        for (const GameRun& r : runs)
            if (std::string(r.name) == name)
                return r;
        return runs[0];
    }

    static inline GameRun runs[] = {
        {"both", "0.5", "0.5", -1, -1, {}},
        {"music", "0.5", "0", -1, -1, {}},
        {"effects", "0", "0.5", -1, -1, {}},
        {"none", "0", "0", -1, -1, {}},
    };
};

// One case, so that the four matches run once.
TEST_F(AudioOutput, AMatchHasMusicAndEffectsNeitherSilentNorClippedAndVolumeZeroIsSilence) {
    for (const GameRun& r : runs) {
        EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.name;
        // Two channels at 44100 samples a second for 4 seconds make 352800 samples.
        EXPECT_GT(r.pcm.size(), static_cast<size_t>(2 * kRate * 4)) << r.name << ": at least 4 s of output";
    }
    const Levels both = measure(run("both").pcm);
    const Levels music = measure(run("music").pcm);
    const Levels effects = measure(run("effects").pcm);
    std::printf("rms/peak/clipped: both %.0f/%d/%zu, music %.0f/%d/%zu, effects %.0f/%d/%zu\n", both.rms,
                both.peak, both.clipped, music.rms, music.peak, music.clipped, effects.rms, effects.peak,
                effects.clipped);
    EXPECT_GT(music.rms, 300.0) << "the jingle and the level's track";
    // Effects come in bursts, which an average over the whole file would thin out: one window at
    // 1000 among nine silent ones gives only about 316 overall.
    EXPECT_GT(effects.loudestHalfSecondRms, 300.0) << "engines, guns and explosions";
    // Adding effects must not push the music down: with music alone at 1000, both together have to
    // stay above 900.
    EXPECT_GT(both.rms, music.rms * 0.9);
    for (const Levels* l : {&both, &music, &effects}) {
        EXPECT_LT(l->peak, 32767) << "no sample at full scale";
        EXPECT_EQ(l->clipped, 0u);
    }

    const Levels none = measure(run("none").pcm);
    EXPECT_EQ(none.peak, 0) << "with both volumes at 0 nothing is heard";
    // An empty file would also measure a peak of 0, so the silence above only counts if samples
    // were written.
    EXPECT_FALSE(run("none").pcm.empty()) << "the device still ran";
}

}  // namespace
