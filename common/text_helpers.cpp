/*
 * Implements the string helpers on byte strings. Most results pass through cut, which shortens
 * them to kMaxText or to the caller's maximum. field_of returns its field uncut, and file_can_open
 * only reports whether the open worked.
 */
#include "common/text_helpers.hpp"

#include "platform/files.hpp"
#include "platform/text.hpp"

namespace common {

namespace {

// cut takes the string by value, so callers can move their result in and have it shortened in
// place.
std::string cut(std::string text, size_t max) {
    if (text.size() > max) text.resize(max);
    return text;
}

}  // namespace

std::string center_text(std::string_view text, int width) {
    int visible = static_cast<int>(plat::strip_codes(text).size());
    std::string out;
    if (visible < width) out.assign(static_cast<size_t>((width - visible) / 2), ' ');
    out += text;
    return cut(std::move(out), kMaxText);
}

std::string pad_right(std::string_view text, int width) {
    std::string out(text);
    if (!out.empty() && width > 0 && out.size() < static_cast<size_t>(width))
        out.resize(static_cast<size_t>(width), ' ');
    return cut(std::move(out), kMaxText);
}

std::string format_commas(int64_t n, size_t max) {
    std::string digits = std::to_string(n);
    // The sign is left out of the digit walk and put back in front at the end, so no comma can
    // come between it and the digits. For example, -100000 walks 100000 and gives -100,000.
    size_t first = digits[0] == '-' ? 1 : 0;
    std::string out;
    int count = 0;
    for (size_t i = digits.size(); i > first; --i) {
        // A comma goes in before the next digit after each full group of three, counting from the
        // right.
        if (count > 0 && count % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), digits[i - 1]);
        ++count;
    }
    if (first == 1) out.insert(out.begin(), '-');
    return cut(std::move(out), max);
}

std::string trim_left(std::string_view text, size_t max) {
    size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return cut(std::string(text), max);
    return cut(std::string(text.substr(start)), max);
}

std::string trim_right(std::string_view text, size_t max) {
    size_t end = text.find_last_not_of(' ');
    // A text of only blanks keeps one blank, and an empty text stays empty.
    if (end == std::string_view::npos) return cut(std::string(text.substr(0, 1)), max);
    return cut(std::string(text.substr(0, end + 1)), max);
}

std::string field_of(std::string_view line, int n) {
    for (int i = 1; i < n; ++i) {
        size_t bar = line.find('|');
        if (bar == std::string_view::npos) break;
        line.remove_prefix(bar + 1);
    }
    // The field ends at the next bar or at the end of the line, so field 2 of "a|" is empty.
    return std::string(line.substr(0, line.find('|')));
}

std::string replace_word(std::string_view word, std::string_view replacement, size_t max,
                         std::string_view text) {
    std::string out(text);
    if (word.empty()) return cut(std::move(out), max);
    std::string upper_word = plat::upper_case(word);
    size_t from = 0;
    // from is where the search resumes, just past the last inserted text. This way a replacement
    // that holds the word, such as "heck" becoming "heckle", is not searched again.
    while (from + word.size() <= out.size()) {
        size_t at = std::string::npos;
        for (size_t i = from; i + word.size() <= out.size(); ++i) {
            bool same = true;
            // Each byte of the text is upper-cased and compared with the upper-cased word.
            for (size_t k = 0; k < word.size() && same; ++k) same = plat::ascii_upper(out[i + k]) == upper_word[k];
            if (same) {
                at = i;
                break;
            }
        }
        if (at == std::string::npos) break;
        std::string with(replacement);
        // The check is on the first byte of the matched text, so "1X" turns "yy" into "Yy".
        if (!with.empty() && static_cast<unsigned char>(out[at]) < '[') with[0] = plat::ascii_upper(with[0]);
        out.replace(at, word.size(), with);
        from = at + with.size();
    }
    return cut(std::move(out), max);
}

bool file_can_open(std::string_view path) {
    plat::FileHandle f;
    return f.try_open(path, plat::Access::read, plat::Share::deny_none) == 0;
}

}  // namespace common
