// The INI reader: any text parses, and what it writes parses back to the same text.
#include "core/platform/ini_file.h"

#include <cstdint>
#include <string>

using namespace brindlex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile ini;
    ini.Parse(std::string(reinterpret_cast<const char*>(data), size));
    ini.ReadString("Settings", "Window", "-");
    ini.WriteString("Settings", "LastDir", "/x,y");
    const std::string once = ini.Text();
    IniFile again;
    again.Parse(once);
    if (again.Text() != once) __builtin_trap();
    if (again.ReadString("Settings", "LastDir", "") != "/x,y") __builtin_trap();
    return 0;
}
