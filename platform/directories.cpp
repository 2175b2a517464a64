/*
 * Path helpers built on POSIX calls. make_directories creates each level of a path. Other helpers
 * test whether a directory is empty, replace or read a symlink, and remove a tree depth-first.
 * absolute_path resolves "." and ".." on the text alone. find_files uses a case-insensitive
 * DOS-style wildcard match to list the regular files in one directory.
 */
#include "platform/directories.hpp"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/paths.hpp"
#include "platform/text.hpp"

namespace plat {

// Creates each prefix that ends before a '/', then the whole path. "a/b/c" tries "a", "a/b" and
// "a/b/c". An existing level is accepted, and the final stat requires the path to be a directory.
// Starting at 1 skips the empty prefix of an absolute path. An empty path is false.
bool make_directories(std::string_view path) {
    std::string p(path);
    if (p.empty()) return false;
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '/') continue;
        std::string part = p.substr(0, i);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool directory_is_empty(std::string_view path) {
    std::string p(path);
    DIR* d = ::opendir(p.c_str());
    // A missing directory counts as empty; any other failure to open it counts as not empty.
    if (d == nullptr) return errno == ENOENT;
    bool empty = true;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    ::closedir(d);
    return empty;
}

int make_symlink(std::string_view target, std::string_view link_path) {
    std::string t(target);
    std::string l(link_path);
    struct stat st {};
    // Anything at the link path that is not a directory, an old link included, is removed first. A
    // directory is left in place, so symlink then fails and its errno is returned as a code.
    if (::lstat(l.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(l.c_str());
    if (::symlink(t.c_str(), l.c_str()) != 0) return error_code_from_errno(errno);
    return 0;
}

std::string read_symlink(std::string_view path) {
    std::string p(path);
    std::vector<char> buf(PATH_MAX + 1);
    // readlink does not add a terminator, so only n bytes are used. A failure or an empty target
    // gives an empty string.
    ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    return std::string(buf.data(), static_cast<size_t>(n));
}

namespace {

// nftw callback. FTW_DEPTH hands a directory over (FTW_DP) only after its contents, so rmdir sees
// it empty. An entry that has already vanished counts as removed.
extern "C" int remove_entry(const char* path, const struct stat*, int type, struct FTW*) {
    int r = type == FTW_DP ? ::rmdir(path) : ::unlink(path);
    return r == 0 || errno == ENOENT ? 0 : -1;
}

}  // namespace

bool remove_tree(std::string_view path) {
    std::string p(path);
    struct stat st {};
    // A missing path is already removed. A file or a symlink is unlinked itself. FTW_PHYS keeps
    // nftw from following links inside the tree.
    if (::lstat(p.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(p.c_str()) == 0;
    return ::nftw(p.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

// Works on the text only, without checking the disk. A ".." at the root is dropped. "/a/./b/../c/"
// becomes "/a/c/", and a relative path is first joined to current_dir().
std::string absolute_path(std::string_view path) {
    std::string p = to_posix(path);
    if (p.empty() || p[0] != '/') p = current_dir() + p;
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= p.size()) {
        size_t slash = p.find('/', pos);
        std::string part = p.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    std::string out(1, '/');
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back('/');
        out.append(parts[i]);
    }
    // A trailing slash on the input is kept, except when the result is the root itself.
    if (!parts.empty() && p.back() == '/') out.push_back('/');
    return out;
}

// ---- names matching a wildcard ----------------------------------------------

namespace {

// Case-insensitive glob with '?' and '*'. After a mismatch it returns to the last '*' and lets the
// star take one more character. Matching "*.txt" against "a.b.txt" retries until the star covers
// "a.b".
bool glob_match(std::string_view p, std::string_view s) {
    size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
    auto eq = [](char a, char b) { return same_ignoring_case(a, b); };
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || eq(p[pi], s[si]))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = si;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Once the name is used up, any pattern left must be all stars.
    return pi == p.size();
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
    if (glob_match(pattern, name)) return true;
    // "name.*" also matches a name without any extension, as on DOS.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return glob_match(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

// Returns bare names, in readdir order, of the entries that match and that stat as regular files;
// a link to a file counts. An empty dir means the current directory. A directory that cannot be
// opened gives an empty list.
std::vector<std::string> find_files(std::string_view dir, std::string_view pattern) {
    std::vector<std::string> names;
    std::string real = resolve_path(dir.empty() ? std::string_view(".") : dir);
    DIR* d = ::opendir(real.c_str());
    if (d == nullptr) return names;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (!wildcard_match(pattern, name)) continue;
        std::string full = real + (real.back() == '/' ? "" : "/") + name;
        struct stat st {};
        if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    ::closedir(d);
    return names;
}

}  // namespace plat
