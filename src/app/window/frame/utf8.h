#pragma once
// UTF-8 text read as code points, shared by word wrap and the glyph atlas.

#include <string>
#include <string_view>

namespace app::window {

/// The code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

} // namespace app::window
