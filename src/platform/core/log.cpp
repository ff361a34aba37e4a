/*
 * Counts, filters and prints log messages. Each one passes through write, which updates the shared
 * State, applies the threshold, then sends the text to standard error and to the file if one is
 * open. Colour tags are rendered separately for each destination, so the file stays plain even
 * when the terminal shows colour. State has no lock.
 */
#include "platform/core/log.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace platform::log {

namespace {

struct State {
    Level threshold = Level::Info;
    std::ofstream file;
    std::array<int, 4> counts{};
};

State& state() {
    // Built on first use, so logging works even from another file's static initialisers.
    static State s;
    return s;
}

const char* ansiFor(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 8> kColours{{
        {"red", "\033[31m"},
        {"green", "\033[32m"},
        {"yellow", "\033[33m"},
        {"blue", "\033[34m"},
        {"magenta", "\033[35m"},
        {"cyan", "\033[36m"},
        {"white", "\033[37m"},
        {"grey", "\033[90m"},
    }};
    for (const auto& [n, code] : kColours)
        if (n == name) return code;
    return "";
}

// Indexed by the numeric value of Level, so the order must match that enum, as must the size of
// counts.
constexpr std::array<const char*, 4> kLevelNames{"debug", "info", "warning", "error"};

} // namespace

std::string renderRichText(std::string_view message, bool ansi) {
    std::string out;
    out.reserve(message.size());
    size_t i = 0;
    while (i < message.size()) {
        if (message[i] == '<') {
            const size_t close = message.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = message.substr(i + 1, close - i - 1);
                if (tag.starts_with("color=")) {
                    std::string_view name = tag.substr(6);
                    // Drops the first and last characters of a quoted name: "red" with its quotes
                    // is 5 long, so 3 characters are kept from index 1.
                    if (!name.empty() && (name.front() == '"' || name.front() == '\''))
                        name = name.substr(1, name.size() - 2);
                    // An unknown colour adds no escape, yet its tag is still removed.
                    if (ansi) out += ansiFor(name);
                    i = close + 1;
                    continue;
                }
                if (tag == "/color" || tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
                    if (ansi && tag == "/color") out += "\033[0m";
                    i = close + 1;
                    continue;
                }
            }
        }
        // Unrecognised tags and an unclosed '<' land here and are kept as ordinary text, one
        // character at a time.
        out += message[i++];
    }
    return out;
}

void write(Level level, std::string_view message) {
    State& s = state();
    // Counted before the threshold test, so dropped messages are included.
    s.counts[static_cast<size_t>(level)]++;
    if (level < s.threshold) return;
    static const bool tty = isatty(STDERR_FILENO) != 0;
    const char* name = kLevelNames[static_cast<size_t>(level)];
    std::fprintf(stderr, "[%s] %s\n", name, renderRichText(message, tty).c_str());
    // Flushed per message, so lines don't wait in the stream's buffer.
    if (s.file.is_open()) s.file << '[' << name << "] " << renderRichText(message, false) << '\n' << std::flush;
}

void setThreshold(Level level) { state().threshold = level; }

bool setFile(const std::string& path) {
    State& s = state();
    // The old file is closed first, so if the new path fails to open, write goes to standard error
    // alone.
    s.file.close();
    if (path.empty()) return true;
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

int count(Level level) { return state().counts[static_cast<size_t>(level)]; }

} // namespace platform::log
