// What grumbold keeps in memory for its one caller, passed to every scene.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/player_record.hpp"

namespace grumbold {

struct GrumboldState {
    std::string program_dir;    // ends in a separator
    int32_t today = 0;          // the host's day, first number of TIME.DAT
    int32_t record = 0;         // the caller's record number (the kit's user_record)
    host::PlayerRecord player;  // the caller's record
    bool player_read = false;   // only a record read in this run is written back
    bool weary = false;         // the caller has visited today already

    std::string file(std::string_view name) const { return program_dir + std::string(name); }
};

inline constexpr char kTimeFile[] = "TIME.DAT";
inline constexpr char kPlayerFile[] = "PLAYER.DAT";

}  // namespace grumbold
