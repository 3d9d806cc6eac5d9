/*
 * Converts a V2WriteMode to its option name and back; parsing compares the text with the names
 * V2WriteModeName gives, so both share one spelling per mode.
 */
#include "core/commands/v2_write_mode.h"

namespace brindlex {

const char* V2WriteModeName(V2WriteMode mode) {
    switch (mode) {
    case V2WriteMode::Leave: return "leave";
    case V2WriteMode::Add: return "add";
    // Update, and any value outside the enum, both name "update".
    default: return "update";
    }
}

bool ParseV2WriteMode(const std::string& text, V2WriteMode& mode) {
    for (const V2WriteMode m : {V2WriteMode::Update, V2WriteMode::Leave, V2WriteMode::Add})
        if (text == V2WriteModeName(m)) {
            mode = m;
            return true;
        }
    return false;
}

} // namespace brindlex
