/*
 * Reads a level file into a string and replaces one without exposing a half-written state. Writing
 * goes through a temporary file: fill, set permissions, flush, close, rename. A failure at any of
 * the checked steps removes the temporary file and returns the reason.
 */
#include "editor/editor_level_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

bool EditorLevelFile::Read(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    // Assigned after the checks, so a failed read leaves the caller's text alone.
    text = s.str();
    // A text editor's final newline is not part of the level.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return true;
}

bool EditorLevelFile::WriteAtomically(const std::string& path, const std::string& text, std::string& error) {
    const std::filesystem::path target(path);
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    // Same directory as the target, because rename cannot cross file systems. mkstemp overwrites
    // the six X in place.
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write in " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    auto fail = [&](const char* what) {
        // Build the message first: close and unlink may change errno.
        error = std::string(what) + " " + temp + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    const std::string body = text + "\n";
    size_t done = 0;
    while (done < body.size()) {
        const ssize_t n = ::write(fd, body.data() + done, body.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write");
        }
        // write may take part of the data: after 4096 of 10000 bytes the next call starts at 4096.
        done += static_cast<size_t>(n);
    }
    // The file keeps the permissions it had; a new one gets the usual ones.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    else
        ::fchmod(fd, 0644);
    if (::fsync(fd) != 0)
        return fail("cannot flush");
    // Not through fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        error = "cannot close " + temp + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}
