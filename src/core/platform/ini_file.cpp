/*
 * Keeps an INI file as an ordered list of sections, each an ordered list of entries, so Text()
 * writes back comments and unknown keys where they were. Load reads the whole file and hands it to
 * Parse. The lookups and setters then find sections and keys without regard to ASCII case. Save
 * writes Text() to a temporary file and renames it over the old one. Blank lines are not kept;
 * Text puts one before each header after the first.
 */
#include "core/platform/ini_file.h"

#include "core/platform/file_io.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>

namespace brindlex {

namespace {

// Sizes are compared first, so a key that is only a prefix of another never matches.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Only a trailing CR is stripped, so a CR LF line such as "[Settings]\r" parses like its LF form.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

} // namespace

int IniFile::Load() {
    sections_.clear();
    FileHandle f;
    // A missing file is no error: sections_ was already cleared, so the INI is empty.
    if (const int err = f.Open(path_, O_RDONLY)) return err == ENOENT ? 0 : err;
    std::string text;
    char buf[8192];
    for (int64_t off = 0;;) {
        size_t got = 0;
        if (const int err = f.ReadAt(buf, sizeof buf, off, got)) return err;
        // ReadAt retries short reads itself, so 0 bytes read means end of file.
        if (got == 0) break;
        text.append(buf, got);
        off += static_cast<int64_t>(got);
    }
    Parse(text);
    return 0;
}

void IniFile::Parse(std::string_view text) {
    sections_.clear();
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        const std::string_view raw = text.substr(0, eol);
        // A last line without '\n' gives npos, which empties text and ends the loop.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        const std::string_view line = Trim(raw);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // "[ Display ]" gives the section "Display": the brackets come off first, then the
            // spaces inside them.
            sections_.push_back({std::string(Trim(line.substr(1, line.size() - 2))), {}, true});
            continue;
        }
        // Lines before any header go to one headerless section; FindSection never matches it, so
        // those lines are kept but not readable.
        if (sections_.empty()) sections_.push_back({"", {}, false});
        const size_t eq = line.find('=');
        // Comments, lines without '=' and lines with an empty key become entries with an empty
        // key, which Text writes back whole; blank lines are dropped here.
        if (line.empty() || line.front() == ';' || line.front() == '#' || eq == std::string_view::npos ||
            Trim(line.substr(0, eq)).empty()) {
            if (!line.empty()) sections_.back().entries.push_back({"", std::string(line)});
            continue;
        }
        // The value is kept verbatim: only the line end (CR LF or LF) is dropped.
        std::string_view value = raw.substr(raw.find('=') + 1);
        while (!value.empty() && value.back() == '\r') value.remove_suffix(1);
        // " Pos = 10,20\r" gives the key "Pos" and the value " 10,20": the key is trimmed and the
        // value keeps its leading space.
        sections_.back().entries.push_back({std::string(Trim(line.substr(0, eq))), std::string(value)});
    }
}

std::string IniFile::Text() const {
    std::string out;
    for (const auto& s : sections_) {
        if (s.hasHeader) {
            if (!out.empty()) out += "\n";
            out += "[" + s.name + "]\n";
        }
        // Entries go out as key=value with no spaces added.
        for (const auto& e : s.entries) out += e.key.empty() ? e.value + "\n" : e.key + "=" + e.value + "\n";
    }
    return out;
}

int IniFile::Save() const {
    std::error_code ec;
    const auto folder = std::filesystem::path(path_).parent_path();
    // A failure to create the folder is ignored here; it then shows as the error of the Open
    // below.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // Written beside the old file and renamed over it, so a failed write never loses the settings.
    const std::string tmp = path_ + ".tmp";
    FileHandle f;
    // O_TRUNC empties a temporary file left behind by an earlier failed save.
    if (const int err = f.Open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644)) return err;
    const std::string body = Text();
    int err = f.WriteAt(body.data(), body.size(), 0);
    // The close error counts only when the write succeeded, so the first failure is the one
    // returned.
    if (const int closeErr = f.Close(); !err) err = closeErr;
    if (!err && std::rename(tmp.c_str(), path_.c_str()) != 0) err = errno;
    // After any failure the partial temporary file is removed, and the old file stays as it was.
    if (err) std::remove(tmp.c_str());
    return err;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
    for (auto& s : sections_)
        if (s.hasHeader && EqualNoCase(s.name, name)) return &s;
    return nullptr;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    return const_cast<IniFile*>(this)->FindSection(name);
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    if (const Section* s = FindSection(section))
        for (const auto& e : s->entries)
            if (!e.key.empty() && EqualNoCase(e.key, key)) return true;
    return false;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, const std::string& fallback) const {
    if (const Section* s = FindSection(section))
        for (const auto& e : s->entries)
            if (!e.key.empty() && EqualNoCase(e.key, key)) return e.value;
    return fallback;
}

void IniFile::WriteString(std::string_view section, std::string_view key, const std::string& value) {
    Section* s = FindSection(section);
    if (!s) {
        // A new section is appended at the end of the file.
        sections_.push_back({std::string(section), {}, true});
        s = &sections_.back();
    }
    for (auto& e : s->entries) {
        if (!e.key.empty() && EqualNoCase(e.key, key)) {
            e.value = value;
            return;
        }
    }
    // A new key is appended after the section's last entry, after any comments that end the
    // section.
    s->entries.push_back({std::string(key), value});
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    if (Section* s = FindSection(section))
        std::erase_if(s->entries, [&](const Entry& e) { return !e.key.empty() && EqualNoCase(e.key, key); });
}

} // namespace brindlex
