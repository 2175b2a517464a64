/*
 * Fills a door session from a login record held by a native server library. It loads the library
 * from the given directories and looks up two entry points. The first fills a buffer of
 * kUserInfoSize bytes, and the name, ANSI flag and allowed time are copied from fixed offsets into
 * the session. A missing library or symbol, or a login result other than 1, returns false before
 * the session is touched.
 */
#include "kit/native_door_login.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "kit/door32_channel.hpp"
#include "platform/dynlib.hpp"
#include "platform/record_codec.hpp"

namespace kit {

namespace {

constexpr size_t kNameOffset = 8;
constexpr size_t kNameMax = 71;
constexpr size_t kAnsiOffset = 700;
constexpr size_t kMinutesOffset = 832;

}  // namespace

bool native_door_login(DoorSession& session) { return native_door_login(session, native_library_dirs()); }

bool native_door_login(DoorSession& session, const std::vector<std::string>& dirs) {
    plat::DynLib lib;
    if (!open_native_library(lib, "WCSRV.DLL", dirs)) return false;
    auto logged_in = reinterpret_cast<int (*)(void*)>(lib.symbol("WildcatLoggedIn"));
    auto get_node = reinterpret_cast<int (*)()>(lib.symbol("GetNode"));
    if (logged_in == nullptr || get_node == nullptr) return false;

    std::vector<uint8_t> info(kUserInfoSize, 0);
    if (logged_in(info.data()) != 1) return false;

    const auto name_begin = info.begin() + kNameOffset;
    // The name ends at the first NUL or after kNameMax bytes, whichever comes first.
    const auto name_end = std::find(name_begin, name_begin + kNameMax, uint8_t{0});
    std::string name(name_begin, name_end);
    session.real_name = name;
    // The alias is the name up to its first space, or the whole name when it has none.
    session.alias = name.substr(0, name.find(' '));
    // Minutes times 60, kept within the field's range.
    const int64_t seconds = int64_t{plat::codec::get_i32(info, kMinutesOffset)} * 60;
    session.time_allowed = static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
    // A zero in this field means ANSI is on.
    session.ansi = plat::codec::get_i32(info, kAnsiOffset) == 0;
    session.node = get_node();
    return true;
}

}  // namespace kit
