#include "kit/drop_files.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/files.hpp"
#include "platform/text.hpp"
#include "platform/val.hpp"

namespace kit {

namespace {

// Reads up to n lines; a missing line reads as empty. Empty result when the
// file cannot be opened.
std::vector<std::string> lines_of(std::string_view path, size_t n) {
    plat::TextReader r;
    if (r.try_open(path) != 0) return {};
    std::vector<std::string> lines;
    for (size_t i = 0; i < n; ++i) lines.push_back(r.read_line());
    return lines;
}

// Drop-file numbers are counts, handles and record numbers: decimal digits
// without a sign.
int32_t number(const std::string& line, int32_t fallback) { return plat::val_or(line, fallback, plat::Sign::none); }

// Minutes left as seconds; a number of minutes beyond what 32 bits of
// seconds hold is as long a session as they can hold.
int32_t minutes_as_seconds(int32_t minutes) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{minutes} * 60, INT32_MIN, INT32_MAX));
}

// A 1-based record number made 0-based.
int32_t zero_based(int32_t record) { return static_cast<int32_t>(std::max<int64_t>(int64_t{record} - 1, INT32_MIN)); }

// "COM1" style port numbers: the characters from the 4th on.
int32_t port_number(const std::string& text) {
    return text.size() > 3 ? number(text.substr(3), 0) : 0;
}

}  // namespace

DropFormat drop_format_of(std::string_view path) {
    std::string p = plat::upper_case(path);
    const std::array<std::pair<const char*, DropFormat>, 4> names{{
        {"DOOR32.SYS", DropFormat::door32_sys},
        {"DOOR.SYS", DropFormat::door_sys},
        {"DORINFO", DropFormat::dorinfo},
        {"INFO.", DropFormat::host_info},
    }};
    for (const auto& [name, format] : names)
        if (p.find(name) != std::string::npos && plat::file_exists(path)) return format;
    return DropFormat::none;
}

void read_door32_sys(std::string_view path, DoorSession& s) {
    auto l = lines_of(path, 11);
    if (l.empty()) return;
    s.comm_type = static_cast<CommType>(number(l[0], 0));
    s.comm_handle = number(l[1], -1);
    s.user_record = zero_based(number(l[4], 1));
    s.real_name = l[5];
    s.alias = l[6];
    s.security_level = number(l[7], 0);
    s.time_allowed = minutes_as_seconds(number(l[8], 0));
    s.ansi = number(l[9], 1) != 0;
    s.node = number(l[10], 0);
}

void read_door_sys(std::string_view path, DoorSession& s) {
    auto l = lines_of(path, 52);
    if (l.empty()) return;
    // "COM1:": from the 4th character on, less the last one.
    const std::string& port = l[0];
    int32_t handle = port.size() > 4 ? number(port.substr(3, port.size() - 4), 0) : 0;
    s.comm_handle = handle;
    if (handle > 0) s.comm_type = kCommSerial;
    s.node = number(l[3], 0);
    s.real_name = l[9];
    s.security_level = number(l[14], 0);
    s.time_allowed = number(l[17], 0);
    s.ansi = plat::upper_case(l[19]) == "GR";
    s.user_record = zero_based(number(l[25], 1));
    s.alias = l[35];
}

void read_dorinfo(std::string_view path, DoorSession& s) {
    auto l = lines_of(path, 13);
    if (l.empty()) return;
    int32_t handle = port_number(l[3]);
    s.comm_handle = handle;
    if (handle > 0) s.comm_type = kCommSerial;
    s.alias = l[6];
    s.real_name = l[7].empty() ? l[6] : l[6] + " " + l[7];
    s.ansi = number(l[9], 1) == 1;
    s.security_level = number(l[10], 0);
    s.time_allowed = minutes_as_seconds(number(l[11], 0));
}

void read_host_info(std::string_view path, DoorSession& s, bool knows_local) {
    auto l = lines_of(path, 14);
    if (l.empty()) return;
    s.user_record = number(l[0], 0);
    s.ansi = number(l[1], 3) == 3;
    s.fairy = plat::upper_case(l[3]) == "FAIRY YES";
    s.time_allowed = minutes_as_seconds(number(l[4], 0));
    s.alias = l[5];
    s.real_name = l[6];
    if (!l[7].empty()) s.real_name += " " + l[7];
    int32_t handle = number(l[8], 0);
    s.comm_handle = handle;
    if (handle > 0) s.comm_type = kCommSerial;
    std::string kind = plat::upper_case(l[11]);
    if (kind == "TELNET")
        s.comm_type = kCommTelnet;
    else if (kind == "WC5")
        s.comm_type = kCommNative;
    else if (kind == "LOCAL" && knows_local)
        s.comm_type = kCommLocal;
    s.clean_mode = plat::upper_case(l[13]) == "CLEAN MODE ON";
}

}  // namespace kit
