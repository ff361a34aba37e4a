// Flushing a save's worth of keys (330) as one commit per key against one transaction.
//
// Prints "figure prefs_percommit_vs_txn <ratio> ratio": the median time of the per-key commits
// over the median time of the single transaction, both measured in this run on the same disk.

#include "platform/prefs/preference_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::prefs::PreferenceStore;

constexpr int kKeys = 330;
constexpr int kRepetitions = 7;

std::vector<std::string> makeKeys() {
    std::vector<std::string> keys;
    keys.reserve(kKeys);
    for (int i = 0; i < 70; ++i)
        keys.push_back("item_id_" + std::to_string(i));
    for (int i = 0; keys.size() < kKeys; ++i)
        for (const char* k : {"posBUildX", "posBUildY", "posBUildZ", "buildId"})
            if (keys.size() < kKeys) keys.push_back(k + std::to_string(i));
    return keys;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// Seconds to write every key into a fresh store, flushing after each key or once at the end.
double run(const fs::path& file, const std::vector<std::string>& keys, bool commitPerKey) {
    fs::remove(file);
    PreferenceStore store(file);
    const auto t0 = std::chrono::steady_clock::now();
    int n = 0;
    for (const std::string& k : keys) {
        store.setInt(k, ++n);
        if (commitPerKey && !store.flush().ok()) return -1;
    }
    if (!store.flush().ok()) return -1;
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

} // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("castaway-bench-prefs-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite";
    const auto keys = makeKeys();

    std::vector<double> perCommit, oneTxn;
    for (int r = 0; r < kRepetitions; ++r) {
        // Alternate the two so drift in the machine's load hits both alike.
        perCommit.push_back(run(file, keys, true));
        oneTxn.push_back(run(file, keys, false));
    }
    fs::remove_all(dir);
    if (*std::min_element(perCommit.begin(), perCommit.end()) < 0 ||
        *std::min_element(oneTxn.begin(), oneTxn.end()) < 0) {
        std::fprintf(stderr, "bench_prefs: the store could not be written in %s\n", dir.c_str());
        return 1;
    }
    const double a = median(perCommit), b = median(oneTxn);
    std::printf("figure prefs_percommit_ms %.2f ms\n", a * 1e3);
    std::printf("figure prefs_txn_ms %.3f ms\n", b * 1e3);
    std::printf("figure prefs_percommit_vs_txn %.1f ratio\n", a / b);
    return 0;
}
