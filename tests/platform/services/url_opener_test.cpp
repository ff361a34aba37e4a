/*
 * Tests which addresses may be opened and how an accepted one is handed to xdg-open. The first
 * test stays in Record mode and looks at the lists the opener keeps. The others switch to Launch
 * with PATH pointing at a temporary directory, where a small script reports its arguments through
 * a named pipe.
 */
#include "platform/services/url_opener.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using platform::services::UrlOpener;

namespace {

namespace fs = std::filesystem;

TEST(UrlOpener, OpensWebAndStoreLinksAndRefusesEverythingElse) {
    const char* accepted[] = {
        "https://example.org/castaway",
        "HTTP://example.org",
        "http://example.org:8080/a?b=c#d",
        "https://store.example.com/app/id123?lang=ru",
        "market://details?id=com.example.castaway",
    };
    // Covers other schemes, a missing host, spaces and line breaks, plain paths, and text that a
    // command could take for an option.
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.org/file",
        "mailto:someone@example.org",
        "-h",
        "--help https://example.org",
        "https://",
        "https:///path-without-host",
        "http://example.org/with space",
        "https://example.org/\nsecond-line",
        "https:example.org",
        "",
        "/usr/bin/xcalc",
        "smb://host/share",
    };
    Engine engine;
    auto& opener = engine.system<UrlOpener>();
    EXPECT_EQ(opener.mode(), UrlOpener::Mode::Record);
    // The log's counter is not tied to this engine, so the test compares the difference: one
    // warning for each refused address.
    const int warnings = log::count(log::Level::Warning);
    for (const char* a : accepted)
        EXPECT_TRUE(opener.open(a).ok()) << a;
    for (const char* r : refused)
        EXPECT_FALSE(opener.open(r).ok()) << r;
    EXPECT_EQ(opener.opened(), std::vector<std::string>(std::begin(accepted), std::end(accepted)));
    EXPECT_EQ(opener.refused(), std::vector<std::string>(std::begin(refused), std::end(refused)));
    EXPECT_EQ(log::count(log::Level::Warning), warnings + static_cast<int>(std::size(refused)));
}

// A stand-in xdg-open on PATH that writes its argument count and arguments into a pipe.
class FakeXdgOpen : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Leftovers of an earlier
        // run are removed first, since mkfifo() fails when the path already exists.
        m_dir = fs::temp_directory_path() / ("castaway-xdg-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_fifo = m_dir / "args";
        ASSERT_EQ(mkfifo(m_fifo.c_str(), 0600), 0);
        const fs::path script = m_dir / "xdg-open";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before it can be run. Quoting "$@" keeps each argument whole, one per line after
        // the count.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << m_fifo.string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // Copied into a string because setenv() may invalidate the pointer that getenv() returned.
        m_oldPath = path ? path : "";
        // PATH holds this directory alone, so an installed xdg-open cannot be picked up by
        // mistake.
        setenv("PATH", m_dir.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", m_oldPath.c_str(), 1);
        fs::remove_all(m_dir);
    }
    /// What the stand-in received; waits for it on the pipe, not on a clock.
    std::string received() {
        // Opening a pipe for reading without blocking succeeds even before a writer exists; a
        // blocking open would hang if nothing were launched.
        const int fd = ::open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK);
        std::string out;
        if (fd < 0) return out;
        pollfd p{fd, POLLIN, 0};
        char buffer[512];
        // Each wait lasts at most 20 s, so a launch that writes nothing ends in an empty string.
        // EAGAIN only means that no data is there yet, and the loop polls again.
        while (poll(&p, 1, 20000) > 0) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0)
                out.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EAGAIN)
                break; // the writer has been and gone
        }
        close(fd);
        return out;
    }
    fs::path m_dir, m_fifo;
    std::string m_oldPath;
};

TEST_F(FakeXdgOpen, LaunchPassesTheAddressAsOneArgumentWithoutAShell) {
    Engine engine;
    auto& opener = engine.system<UrlOpener>();
    opener.setMode(UrlOpener::Mode::Launch);
    const std::string address = "https://example.org/a?q=$(touch%20pwned)&b=`id`;x|y";
    ASSERT_TRUE(opener.open(address).ok());
    // A count of 1 followed by the unchanged text shows that the shell characters in the address
    // were neither split nor expanded.
    EXPECT_EQ(received(), "1\n" + address + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(FakeXdgOpen, MissingXdgOpenIsAnErrorNotACrash) {
    // Leaves PATH with no xdg-open at all. The address itself is acceptable, so the failure must
    // come from the launch and be reported by open() itself.
    fs::remove(m_dir / "xdg-open");
    Engine engine;
    auto& opener = engine.system<UrlOpener>();
    opener.setMode(UrlOpener::Mode::Launch);
    EXPECT_FALSE(opener.open("https://example.org").ok());
}

} // namespace
