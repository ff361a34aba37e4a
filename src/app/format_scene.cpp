// format-scene FILE...: rewrites scene and template files in the house format, in place. A file
// that is not JSON, not a regular file, or cannot be read or written, is left as it was and named in a
// message.

#include "platform/core/json_file.h"
#include "platform/core/scene_writer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

// Writes beside the file (the file a link points to) with its permissions and renames over it, so a
// failed write leaves the old text whole.
bool replaceFile(const std::filesystem::path& file, const std::string& text, std::string& error) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::canonical(file, ec);
    if (ec) {
        error = file.string() + ": cannot be replaced";
        return false;
    }
    std::filesystem::path temporary = target;
    temporary += ".formatting";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            error = file.string() + ": cannot be written";
            return false;
        }
    }
    std::filesystem::permissions(temporary, std::filesystem::status(target, ec).permissions(), ec);
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        error = file.string() + ": cannot be replaced";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: format-scene FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path file = argv[i];
        std::string text, formatted, error;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            error = file.string() + ": no such file";
        } else if (const platform::Status read = platform::readTextFile(file, text); !read.ok()) {
            error = read.error;
        } else if (platform::formatSceneText(text, file.string(), formatted, error) && formatted != text &&
                   replaceFile(file, formatted, error)) {
            std::printf("formatted %s\n", file.string().c_str());
        }
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 2;
        }
    }
    return status;
}
