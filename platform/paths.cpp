/*
 * Maps names written DOS-style onto a POSIX file system. Separators become "/", and resolve_path
 * walks the path one component at a time. A component that exists is kept as written; otherwise
 * the directory built so far is searched for a case-insensitive match. Once a component is neither
 * present nor found, the rest are copied as written without touching the disk. The other helpers
 * build directory strings ending in "/" and split names at the last separator.
 */
#include "platform/paths.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/directories.hpp"
#include "platform/text.hpp"

namespace plat {

namespace {

// Uses lstat, so a dangling symbolic link still counts as present and keeps the spelling as
// written.
bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Finds an entry of dir whose name equals want ignoring case.
bool find_in_dir(const std::string& dir, const std::string& want, std::string& found) {
    // An empty dir means the current directory, as when a relative path has nothing resolved yet.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        // The first case-insensitive match in readdir order is taken.
        if (same_name(e->d_name, want)) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

}  // namespace

std::string to_posix(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool same_name(std::string_view a, std::string_view b) { return same_ignoring_case(a, b); }

std::string resolve_path(std::string_view path) {
    std::string p = to_posix(path);
    if (p.empty()) return p;

    std::string out;
    size_t pos = 0;
    if (p[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool missing = false;
    while (pos <= p.size()) {
        size_t slash = p.find('/', pos);
        std::string part = p.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (!part.empty()) {
            std::string candidate = out + part;
            // An exact match found by exists wins, and "." and ".." pass through; e.g.
            // "Data/PLAYER.DAT" with data/player.dat on disk resolves "Data" to "data" in ".",
            // then "PLAYER.DAT" to "player.dat" in "data/", giving "data/player.dat".
            if (!missing && part != "." && part != ".." && !exists(candidate)) {
                std::string found;
                if (find_in_dir(out, part, found))
                    candidate = out + found;
                else
                    missing = true;
            }
            out = candidate;
        }
        if (slash == std::string::npos) break;
        // Adds "/" only when out does not already end in one, so repeated slashes collapse: "a//b"
        // gives "a/b".
        if (!out.empty() && out.back() != '/') out += '/';
        pos = slash + 1;
    }
    return out;
}

std::string program_dir() {
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return current_dir();
    std::string exe(buf.data(), static_cast<size_t>(n));
    // readlink does not terminate the buffer, so n gives the length; keeping up to rfind + 1
    // leaves the trailing "/".
    return exe.substr(0, exe.rfind('/') + 1);
}

std::string current_dir() {
    std::vector<char> buf(PATH_MAX + 1);
    if (::getcwd(buf.data(), buf.size()) == nullptr) return "./";
    std::string dir(buf.data());
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string with_final_separator(std::string_view dir) {
    std::string out(dir);
    if (out.empty() || (out.back() != '\\' && out.back() != '/')) out += '/';
    return out;
}

std::string absolute_dir(std::string_view dir) {
    std::string path = absolute_path(dir);
    if (path.back() != '/') path += '/';
    return path;
}

std::string base_name(std::string_view path) {
    size_t cut = path.find_last_of("/\\:");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string dir_part(std::string_view path) {
    size_t cut = path.find_last_of("/\\:");
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

}  // namespace plat
