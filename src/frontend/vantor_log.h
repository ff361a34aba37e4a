#pragma once
// The Vantor modules' debug warnings, green in the log.

#include "platform/core/log.h"

#include <string>
#include <string_view>

namespace Vantor {

/// Logs `message` as a green warning (it names the namespace, class and operation).
inline void warning(std::string_view message) {
    platform::log::warning("<color=green>" + std::string(message) + "</color>");
}

} // namespace Vantor
