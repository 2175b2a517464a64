/*
 * Helpers for the host's module list and batch file: locating the running program, building line
 * matchers, testing a file for a match, appending lines, and deleting two-line entries from lines
 * already in memory. A matcher is a plain predicate on one line, so one matcher serves has_line
 * and both removals. Writing the edited lines back is up to the caller.
 */
#include "host/registry.hpp"

#include <algorithm>

#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/text.hpp"

namespace host {

ModuleProgram running_program(std::string_view argv0, std::string_view fallback_file) {
    std::string file = plat::base_name(argv0);
    if (file.empty()) file = fallback_file;
    std::string dir = plat::dir_part(argv0);
    return {dir.empty() ? plat::program_dir() : plat::absolute_dir(dir), file};
}

std::string registry_path(std::string_view host_dir) { return std::string(host_dir) + kRegistryFile; }

LineMatcher holds(std::string_view text) {
    // The text is copied into the lambda, so the matcher outlives the caller's string_view.
    return [text = std::string(text)](std::string_view line) { return line.find(text) != std::string_view::npos; };
}

LineMatcher holds_any_case(std::string_view text) {
    // Both sides are upper-cased, so the comparison ignores letter case.
    return [text = plat::upper_case(text)](std::string_view line) {
        return plat::upper_case(line).find(text) != std::string::npos;
    };
}

LineMatcher runs_program(std::string_view file) {
    return [name = plat::upper_case(file)](std::string_view original) {
        const std::string line = plat::upper_case(original);
        for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
            // Position 0 counts as following a separator. Example: for LOTTO in
            // /BBS/LOTTO-WORLD/LOTTO.EXE 3, the first hit is followed by '-' and is passed over.
            // The second is followed by .EXE and a blank, so it matches.
            char before = at == 0 ? '/' : line[at - 1];
            if (before != '/' && before != '\\' && before != ':') continue;
            std::string_view rest = std::string_view(line).substr(at + name.size());
            if (rest.substr(0, 4) == ".EXE") rest.remove_prefix(4);
            if (rest.empty() || rest[0] == ' ') return true;
        }
        return false;
    };
}

bool has_line(std::string_view path, const LineMatcher& match) {
    if (!plat::file_exists(path)) return false;
    std::vector<std::string> lines = plat::read_lines(path, std::string::npos);
    return std::any_of(lines.begin(), lines.end(), match);
}

void add_lines(std::string_view path, const std::vector<std::string>& lines, bool create_if_missing) {
    plat::TextWriter file;
    if (create_if_missing && !plat::file_exists(path))
        file.create(path);
    else
        file.append(path);
    for (const std::string& line : lines) file.write_line(line);
    file.close();
}

bool remove_last_entry(std::vector<std::string>& lines, const LineMatcher& match) {
    size_t found = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (match(lines[i])) found = i;
    if (found == lines.size()) return false;
    // An entry is the matching line and the line after it. A match on the final line removes only
    // that line.
    size_t end = std::min(found + 2, lines.size());
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(found), lines.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

int remove_entries(std::vector<std::string>& lines, const LineMatcher& match) {
    std::vector<std::string> kept;
    int removed = 0;
    // Steps two lines at a time, so only first lines of entries are tested. A trailing odd line is
    // kept unless it matches.
    for (size_t i = 0; i < lines.size(); i += 2) {
        if (match(lines[i])) {
            ++removed;
            continue;
        }
        kept.push_back(lines[i]);
        if (i + 1 < lines.size()) kept.push_back(lines[i + 1]);
    }
    lines = std::move(kept);
    return removed;
}

}  // namespace host
