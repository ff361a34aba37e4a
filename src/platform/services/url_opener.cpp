/*
 * Checks an address and, in Launch mode, hands it to xdg-open in a process of its own.
 * UrlOpener::open passes the address through isOpenableAddress, adds it to the refused or the
 * opened list, and in Record mode stops there. launchWithXdgOpen does not check the address
 * itself, so it relies on its caller for that.
 */
#include "platform/services/url_opener.h"

#include "platform/core/log.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::services {

namespace {

constexpr size_t kMaxAddress = 2048;

// Only `s` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

/// The full path of `program` on PATH, or empty.
std::string findOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path && path[0] ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        // Without a colon this was the last entry, and an empty view ends the loop; npos + 1 would
        // wrap to 0 and scan the same text forever.
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        // An empty PATH entry traditionally means the working directory; skipping it keeps a
        // program there from being picked.
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + program;
        struct stat st {};
        // Directories can carry the execute bit too, so the candidate must also be a regular file.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

/// The address as it may appear in a log line: shortened, control characters shown as '?'.
std::string printable(std::string_view address) {
    std::string out(address.substr(0, 200));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

} // namespace

bool isOpenableAddress(std::string_view address) {
    if (address.empty() || address.size() > kMaxAddress) return false;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        // Compared as unsigned, since UTF-8 bytes are negative where char is signed and would
        // count as control characters.
        if (u <= 0x20 || u == 0x7f) return false;
    }
    std::string_view rest;
    if (startsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else if (startsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else if (startsWithNoCase(address, "market://"))
        rest = address.substr(9);
    else
        return false;
    // A host (or the store's path, such as "details?id=...") must follow the scheme.
    const size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    return !host.empty() && host.front() != ':' && host.front() != '@';
}

Status launchWithXdgOpen(const std::string& address) {
    const std::string program = findOnPath("xdg-open");
    if (program.empty()) return Status::fail("xdg-open is not installed");
    // Everything the child needs is made before fork: only async-signal-safe calls follow it.
    char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
    const pid_t child = fork();
    if (child < 0) return Status::fail(std::string("cannot start a process: ") + std::strerror(errno));
    if (child == 0) {
        // The child forks again and leaves at once, so the browser is never our zombie.
        setsid();
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            // execv returns only on failure; _exit then ends the process without running the exit
            // handlers or flushing the stdio buffers copied from the parent.
            execv(program.c_str(), argv);
            _exit(127);
        }
        // The exit code carries the second fork's outcome to the waitpid below: 0 when the
        // grandchild exists, 1 when it could not be made.
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again. The wait does not last as long as the
    // browser, because the child leaves right after its own fork.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Status::fail("cannot start xdg-open");
    return Status::success();
}

Status UrlOpener::open(std::string_view address) {
    std::string a(address);
    if (!isOpenableAddress(address)) {
        log::warning("Refused to open '" + printable(a) + "': only http, https and market links are opened.");
        m_refused.push_back(std::move(a));
        return Status::fail("not an http, https or market link");
    }
    // Recorded before the launch, so an address whose launch fails is listed as well.
    m_opened.push_back(a);
    if (m_mode == Mode::Record) return Status::success();
    Status s = launchWithXdgOpen(a);
    if (!s.ok()) log::warning("Cannot open '" + printable(a) + "': " + s.error + ".");
    return s;
}

} // namespace platform::services
