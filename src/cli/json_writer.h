// Just enough JSON output for `info --json` and `names --json`: strings escaped, numbers as is.
#pragma once

#include <string>
#include <string_view>

std::string JsonString(std::string_view utf8);
