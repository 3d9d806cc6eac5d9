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
    int load();
    // Parses INI text (also what load() uses).
    void parse(std::string_view text);
    std::string text() const;
    // Writes the file, creating its folder when missing. Returns 0 or the errno.
    int save() const;

    bool hasKey(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, const std::string& fallback) const;
    void writeString(std::string_view section, std::string_view key, const std::string& value);
    void deleteKey(std::string_view section, std::string_view key);

    const std::string& path() const { return path_; }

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
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;

    std::string path_;
    std::vector<Section> sections_;
};

} // namespace brindlex
