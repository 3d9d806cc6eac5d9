// The INI reader: any text parses, and what it writes parses back to the same text.
#include "core/platform/ini_file.h"

#include <cstdint>
#include <string>

using namespace brindlex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile ini;
    ini.parse(std::string(reinterpret_cast<const char*>(data), size));
    ini.readString("Settings", "Window", "-");
    ini.writeString("Settings", "LastDir", "/x,y");
    const std::string once = ini.text();
    IniFile again;
    again.parse(once);
    if (again.text() != once) __builtin_trap();
    if (again.readString("Settings", "LastDir", "") != "/x,y") __builtin_trap();
    return 0;
}
