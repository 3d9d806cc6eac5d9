// A small INI reader and writer. Sections and keys keep their file order; keys and sections we
// do not know are kept; values are stored verbatim (no quoting, so "10,20,800,600" stays as is).
// Section and key names match without regard to ASCII letter case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brindlex {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    // Reads the file; a missing file gives an empty INI. Returns 0 or the errno.
    int Load();
    // Parses INI text (also what Load() uses).
    void Parse(std::string_view text);
    std::string Text() const;
    // Writes the file, creating its folder when missing. Returns 0 or the errno.
    int Save() const;

    bool HasKey(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, const std::string& fallback) const;
    void WriteString(std::string_view section, std::string_view key, const std::string& value);
    void DeleteKey(std::string_view section, std::string_view key);

    const std::string& Path() const { return path_; }

private:
    struct Entry {
        std::string key;   // empty for a line kept as it is (comment, blank)
        std::string value; // the value, or the whole kept line
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        bool hasHeader = true; // false for the lines before the first header
    };
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;

    std::string path_;
    std::vector<Section> sections_;
};

} // namespace brindlex
