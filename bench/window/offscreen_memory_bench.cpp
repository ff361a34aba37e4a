// The windowed game's memory over time under SDL's offscreen driver: the peak resident memory of a
// 3,000-frame run minus that of a 1,000-frame run of the same game (each run is the castaway
// executable drawing its window, uncapped, then writing a picture). A game whose frames leave
// nothing behind stays flat. The shorter run is 1,000 frames because software GL compiles the
// shader variants the first frames meet for about the first second (some 50 MB), so a 300-frame
// run's peak measured that warm-up rather than any growth.

#include "bench/figures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kShortRun = 1000, kLongRun = 3000;

// The peak resident memory of one windowed run of `frames` frames, or -1 when it failed. [Units: KiB]
long peakResidentKiB(int frames, const std::string& picture) {
    const std::string count = std::to_string(frames);
    std::vector<std::string> args = {CASTAWAY_EXE, "--scene",   "Game", "--screenshot", picture, "--frames",
                                     count,        "--max-fps", "0"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

// The median peak of three runs: one run in a few reads some MB high while the machine is busy.
long medianPeakKiB(int frames, const std::string& picture) {
    std::array<long, 3> peaks{};
    for (long& p : peaks)
        if ((p = peakResidentKiB(frames, picture)) < 0) return -1;
    std::sort(peaks.begin(), peaks.end());
    return peaks[1];
}

} // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string picture = (std::filesystem::temp_directory_path() / "castaway_offscreen_bench.png").string();
    const long shortRun = medianPeakKiB(kShortRun, picture);
    const long longRun = shortRun < 0 ? -1 : medianPeakKiB(kLongRun, picture);
    std::error_code ignored;
    std::filesystem::remove(picture, ignored);
    if (shortRun < 0 || longRun < 0) {
        std::fprintf(stderr, "bench_offscreen: skipped, the game could not draw under the offscreen driver here\n");
        bench::figure("offscreen_bench_skipped", 1, "flag");
        return 0;
    }
    std::fprintf(stderr, "bench_offscreen: median peak resident %.1f MB after %d frames, %.1f MB after %d\n",
                 static_cast<double>(shortRun) / 1024, kShortRun, static_cast<double>(longRun) / 1024, kLongRun);
    bench::figure("offscreen_rss_growth_mb", static_cast<double>(longRun - shortRun) / 1024, "MB");
    return 0;
}
