#include "core/tags/name_reader.h"

#include "core/tags/name_pattern.h"

#include <algorithm>
#include <vector>

namespace brindlex {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// One piece of a pattern: a field (Code '1'..'4') or the literal Text between fields.
struct Piece {
    char Code = 0;
    std::string Text;
};

std::vector<Piece> Pieces(std::string_view pattern) {
    std::vector<Piece> pieces;
    std::string literal;
    // ExpandNamePattern copies the literal text into `literal` and calls back for each code.
    ExpandNamePattern(pattern, literal, [&](char code) {
        if (!literal.empty()) pieces.push_back({0, std::move(literal)});
        literal.clear();
        pieces.push_back({code, {}});
    });
    if (!literal.empty()) pieces.push_back({0, std::move(literal)});
    return pieces;
}

// How strict a field is about its text. The rules are tried loosest first so that a name that does
// not match is told by the first rule it breaks.
enum class FieldRule { AnyText, NotEmpty, TrackDigits };

// Matches the pieces against the name from the left, each field as short as the rest allows. The
// places already known not to lead to a match are remembered, so however the pattern repeats the
// work stays within pieces x length x length steps.
class Matcher {
public:
    Matcher(std::string_view name, const std::vector<Piece>& pieces, FieldRule rule)
        : name_(name), pieces_(pieces), rule_(rule), deadEnds_(pieces.size() * (name.size() + 1), false),
          ends_(pieces.size(), 0), nextNonBlank_(name.size() + 1, name.size()), trimmedEnd_(name.size() + 1, 0),
          nonDigitsBefore_(name.size() + 1, 0) {
        // What Takes asks of a stretch of the name, answered for every place at once.
        for (size_t i = name.size(); i-- > 0;) nextNonBlank_[i] = IsBlank(name[i]) ? nextNonBlank_[i + 1] : i;
        for (size_t i = 1; i <= name.size(); ++i) {
            trimmedEnd_[i] = IsBlank(name[i - 1]) ? trimmedEnd_[i - 1] : i;
            nonDigitsBefore_[i] = nonDigitsBefore_[i - 1] + (IsDigit(name[i - 1]) ? 0 : 1);
        }
    }

    bool Match() { return From(0, 0); }
    // The text of piece `i` after a match.
    std::string_view Text(size_t i) const { return name_.substr(Start(i), ends_[i] - Start(i)); }

private:
    size_t Start(size_t i) const { return i == 0 ? 0 : ends_[i - 1]; }

    // Whether the field `code` may be name_[from, to) under the rule.
    bool Takes(char code, size_t from, size_t to) const {
        if (rule_ == FieldRule::AnyText) return true;
        const size_t first = nextNonBlank_[from];
        if (first >= to) return false;
        if (rule_ != FieldRule::TrackDigits || code != '4') return true;
        return nonDigitsBefore_[trimmedEnd_[to]] == nonDigitsBefore_[first];
    }

    size_t NextCharacter(size_t at) const {
        do ++at;
        while (at < name_.size() && IsUtf8Continuation(name_[at]));
        return at;
    }

    bool From(size_t piece, size_t at) {
        if (piece == pieces_.size()) return at == name_.size();
        std::vector<bool>::reference deadEnd = deadEnds_[piece * (name_.size() + 1) + at];
        if (deadEnd) return false;
        if (Goes(piece, at)) return true;
        deadEnd = true;
        return false;
    }

    bool Goes(size_t piece, size_t at) {
        const Piece& p = pieces_[piece];
        if (p.Code == 0) {
            if (name_.compare(at, p.Text.size(), p.Text) != 0) return false;
            ends_[piece] = at + p.Text.size();
            return From(piece + 1, ends_[piece]);
        }
        if (piece + 1 == pieces_.size()) {
            ends_[piece] = name_.size();
            return Takes(p.Code, at, name_.size());
        }
        // A literal next: the field can end only where that literal stands.
        const std::string* literal = pieces_[piece + 1].Code == 0 ? &pieces_[piece + 1].Text : nullptr;
        for (size_t end = at; end <= name_.size(); end = NextCharacter(end)) {
            if (literal) {
                end = name_.find(*literal, end);
                if (end == std::string_view::npos) return false;
            }
            if (Takes(p.Code, at, end)) {
                ends_[piece] = end;
                if (From(piece + 1, end)) return true;
            }
        }
        return false;
    }

    std::string_view name_;
    const std::vector<Piece>& pieces_;
    FieldRule rule_;
    std::vector<bool> deadEnds_;  // [piece][position]: known not to match from there
    std::vector<size_t> ends_;    // where each piece ends in the match being tried
    std::vector<size_t> nextNonBlank_;     // [i]: the first non-blank at or after i (or the length)
    std::vector<size_t> trimmedEnd_;       // [i]: the end of name_[0, i) without its trailing blanks
    std::vector<size_t> nonDigitsBefore_;  // [i]: how many of name_[0, i) are not digits
};

std::string WithoutLeadingZeros(std::string_view digits) {
    const size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? "0" : std::string(digits.substr(first));
}

} // namespace

NameReading ReadNameFields(std::string_view name, std::string_view pattern, const NameReadOptions& options) {
    std::string nameText(name), patternText(pattern);
    if (options.UnderscoresAsSpaces) {
        std::replace(nameText.begin(), nameText.end(), '_', ' ');
        std::replace(patternText.begin(), patternText.end(), '_', ' ');
    }
    const std::vector<Piece> pieces = Pieces(patternText);

    NameReading reading;
    const std::pair<FieldRule, NameMismatch> rules[] = {{FieldRule::AnyText, NameMismatch::TextNotFound},
                                                        {FieldRule::NotEmpty, NameMismatch::FieldEmpty},
                                                        {FieldRule::TrackDigits, NameMismatch::TrackNotNumber}};
    std::optional<Matcher> matched;
    for (const auto& [rule, mismatch] : rules) {
        matched.emplace(nameText, pieces, rule);
        if (!matched->Match()) {
            reading.Mismatch = mismatch;
            return reading;
        }
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::optional<std::string>* field = nullptr;
        switch (pieces[i].Code) {
        case '1': field = &reading.Fields.Artist; break;
        case '2': field = &reading.Fields.Title; break;
        case '3': field = &reading.Fields.Album; break;
        case '4': field = &reading.Fields.Track; break;
        default: continue;
        }
        if (*field) continue;  // the first of a repeated code gives the text
        const std::string_view text = Trimmed(matched->Text(i));
        *field = pieces[i].Code == '4' ? WithoutLeadingZeros(text) : std::string(text);
    }
    return reading;
}

bool PatternNamesField(std::string_view pattern) {
    bool named = false;
    std::string literal;
    ExpandNamePattern(pattern, literal, [&](char) { named = true; });
    return named;
}

std::string_view NameWithoutMp3(std::string_view fileName) {
    constexpr std::string_view kExtension = ".mp3";
    if (fileName.size() < kExtension.size()) return fileName;
    const std::string_view tail = fileName.substr(fileName.size() - kExtension.size());
    const bool isMp3 = std::equal(tail.begin(), tail.end(), kExtension.begin(),
                                  [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
    return isMp3 ? fileName.substr(0, fileName.size() - kExtension.size()) : fileName;
}

} // namespace brindlex
