#include "cli/json_writer.h"

#include "core/platform/utf8.h"

using namespace brindlex;

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t from = i;
        const char32_t cp = DecodeUtf8(bytes, i);
        if (cp == kInvalidUtf8) AppendUtf8(out, 0xFFFD);
        else out.append(bytes.substr(from, i - from));
    }
    return out;
}

void PutName(Json& object, const std::string& key, std::string_view name) {
    std::string text = ValidUtf8(name);
    if (text != name) {
        static const char kHex[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(name.size() * 2);
        for (const char c : name) {
            hex += kHex[static_cast<unsigned char>(c) >> 4];
            hex += kHex[static_cast<unsigned char>(c) & 0xF];
        }
        object[key] = std::move(text);
        object[key + "_bytes"] = std::move(hex);
    } else {
        object[key] = std::move(text);
    }
}

std::string JsonLine(const Json& value) {
    // Strings and numbers are nlohmann's; only the layout between them is ours, one line with a
    // space after each ':' and ',' as scripts reading the earlier output saw it.
    if (value.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            out += (first ? "" : ", ") + JsonLine(Json(key)) + ": " + JsonLine(item);
            first = false;
        }
        return out + "}";
    }
    if (value.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + JsonLine(value[i]);
        return out + "]";
    }
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}
