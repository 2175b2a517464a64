/*
 * Saves a caller's visit when the program ends, writing the played flag and host directory into
 * orvtime.dat before the player record, and queues that save on the exit chain with its own
 * reference to the state.
 */
#include "cave/exit_routine.hpp"

#include "cave/cave_config.hpp"
#include "host/player_file.hpp"
#include "platform/halt.hpp"
#include "platform/paths.hpp"

namespace orvtime {

void SaveOnExit(const OrvtimeState& state) {
    SaveCallerFlag(config_path(state.program_dir), plat::current_dir(), state.record, state.played());
    if (state.player_loaded) host::write_player(host::kPlayerFile, state.record, state.player, kPlayerAccess);
}

void InstallExitRoutine(std::shared_ptr<const OrvtimeState> state) {
    plat::push_exit_handler([state = std::move(state)] { SaveOnExit(*state); });
}

}  // namespace orvtime
