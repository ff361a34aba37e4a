#pragma once
// The engine's debug log: levelled messages to standard error and, optionally, a file.
//
// Messages may carry rich-text colour tags ("<color=green>text</color>"); a terminal shows
// them as colour, files and pipes get the plain text.

#include <string>
#include <string_view>

namespace platform::log {

enum class Level { Debug, Info, Warning, Error };

/// Writes one message at `level` if it is at or above the threshold.
void write(Level level, std::string_view message);

inline void debug(std::string_view m) { write(Level::Debug, m); }
inline void info(std::string_view m) { write(Level::Info, m); }
inline void warning(std::string_view m) { write(Level::Warning, m); }
inline void error(std::string_view m) { write(Level::Error, m); }

/// Messages below `level` are dropped (default: Info).
void setThreshold(Level level);
/// Also appends every message to `path`; an empty path stops that. Returns false if it cannot be opened.
bool setFile(const std::string& path);

/// `message` with colour tags turned into ANSI escapes (`ansi`) or removed.
std::string renderRichText(std::string_view message, bool ansi);

/// Counts of messages written at each level since start; tests read them.
int count(Level level);

} // namespace platform::log
