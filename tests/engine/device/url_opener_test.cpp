/*
 * Tests which URLs are accepted and how they are handed to an external opener program. A fixture
 * writes a small shell script that stands in for the opener and records its arguments in a
 * temporary folder. Each test points a UrlOpener or a Device at that script, opens a URL and reads
 * the record through received(). The script runs as a separate process, so the record has to be
 * waited for.
 */
#include "engine/device/url_opener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "engine/device/device.h"

namespace fs = std::filesystem;
using engine::isOpenableUrl;

namespace {

// A temporary folder with a fake opener that writes its argument count and its first argument
// to a file, then, if a fifo is there, waits for a line on it.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so it needs a writable array and
        // not a string literal.
        char tmpl[] = "/tmp/cavewing-opener-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        script = dir / "opener.sh";
        out = dir / "argv.txt";
        fifo = dir / "release";
        // The script writes to a temporary name and then renames it, so received() never finds a
        // half-written record. Only after that does it wait on the fifo, which means the record is
        // readable while the script is still blocked.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\n%s' \"$#\" \"$1\" > '"
                              << out.string() << ".tmp'\nmv '" << out.string() << ".tmp' '" << out.string()
                              << "'\n[ -p '" << fifo.string() << "' ] && read line < '" << fifo.string()
                              << "'\n"
                              << "exit 0\n";
        // A file made by ofstream has no execute permission, and without it the script could not
        // be started.
        fs::permissions(script, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir); }

    // What the opener received, once it has run (bounded wait, no timing asserted).
    std::string received() {
        // Waits at most 1000 * 10 ms = 10 s. If the record never comes, the read gives an empty
        // string and the caller's comparison fails instead of hanging.
        for (int i = 0; i < 1000 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The fifo is only a path here. Unless a test creates it, the script finds none and ends at
    // once.
    fs::path dir, script, out, fifo;
};

}  // namespace

TEST(UrlCheck, OnlyHttpAndHttpsWithAHostAndNoControlCharacters) {
    struct Case {
        std::string url;
        bool ok;
    };
    // The scheme may be in either letter case but needs two slashes and a host. A space is refused
    // in the host and accepted in the path. Control characters are refused anywhere, including a
    // zero byte: the length 22 is 20 characters of URL, the zero and the x. The 9020-character URL
    // shows that there is an upper limit on length.
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/path?q=1#x", true},
        {"HTTPS://Example.com/", true},
        {"https://example.com/a b/'q';\"x\"", true},  // odd characters go through untouched
        {"https://example.com/\xe4\xb8\xad", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"mailto:a@b.c", false},
        {"--help", false},
        {"http://", false},
        {"https:///path", false},
        {"http:example.com", false},
        {" https://example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nnext", false},
        {"https://example.com/\r", false},
        {"https://example.com/\t", false},
        {"https://example.com/\x7f", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/" + std::string(9000, 'a'), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOpenableUrl(c.url), c.ok) << c.url;
}

TEST_F(FakeOpener, UrlArrivesAsOneUnalteredArgument) {
    // Holds spaces, quotes, semicolons and command substitutions. A shell that interpreted them
    // would split the text or create the two marker files.
    const std::string url = "https://example.com/a b/\"q\" 'x';touch " + (dir / "pwned").string() +
                            ";$(touch " + (dir / "pwned2").string() + ")`id`&x=1|y>z";
    engine::UrlOpener opener(script.string());
    ASSERT_TRUE(opener.open(url));
    // The leading 1 is the argument count. Reading the record first also makes sure the script has
    // started before the marker files are looked for.
    EXPECT_EQ(received(), "1\n" + url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));
}

TEST_F(FakeOpener, RefusedUrlStartsNothing) {
    engine::DeviceOptions options;
    // Makes the device start the script in place of the desktop's own opener.
    options.urlOpener = script.string();
    engine::Device device(options);
    EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
    EXPECT_FALSE(device.openUrl("https://example.com/\n"));
    // The next accepted one is the first the opener sees.
    EXPECT_TRUE(device.openUrl("https://example.com/ok"));
    EXPECT_EQ(received(), "1\nhttps://example.com/ok");
}

TEST_F(FakeOpener, DoesNotWaitForTheBrowser) {
    // Must exist before the script starts, since the script checks for it just once.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    engine::UrlOpener opener(script.string());
    // Runs on another thread, so an open that waited for the script would be noticed by the
    // timeout and not block the test here.
    auto opened = std::async(std::launch::async, [&] { return opener.open("https://example.com/"); });
    // The opener blocks until released: open must come back before that.
    const bool returned = opened.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_EQ(received(), "1\nhttps://example.com/");
    // Opening a fifo for writing blocks until a reader has it open. The record has already
    // arrived, so the script is at or just before its read.
    const int fd = ::open(fifo.c_str(), O_WRONLY);  // the opener is reading: this releases it
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "\n", 1), 1);
    ::close(fd);
    // Checked only after the release, because the future's destructor waits for the thread.
    // Leaving the test earlier with open still blocked would hang it.
    ASSERT_TRUE(returned);
    EXPECT_TRUE(opened.get());
}

// Goes through four failures: a missing path, a name not on the search path, a file without
// execute permission and an empty program name. Each must come back as false from open itself.
TEST_F(FakeOpener, MissingOrUnrunnableOpenerIsFalse) {
    engine::UrlOpener opener((dir / "no-such-opener").string());
    EXPECT_FALSE(opener.open("https://example.com/"));
    opener.setProgram("cavewing-no-such-opener-on-path");
    EXPECT_FALSE(opener.open("https://example.com/"));
    const fs::path plain = dir / "not-executable";
    std::ofstream(plain) << "#!/bin/sh\nexit 0\n";
    opener.setProgram(plain.string());
    EXPECT_FALSE(opener.open("https://example.com/"));
    opener.setProgram("");
    EXPECT_FALSE(opener.open("https://example.com/"));
}
