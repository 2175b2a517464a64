// The program's start and end: the operator's note without parameters,
// the session, the exit routine, and the visit.
#include <memory>

#include "kit/door_output.hpp"
#include "kit/door_session.hpp"
#include "neighbour/grumbold.hpp"
#include "neighbour/grumbold_state.hpp"
#include "neighbour/player_file.hpp"
#include "neighbour/primitives.hpp"
#include "neighbour/scenes.hpp"
#include "platform/halt.hpp"

namespace grumbold {

namespace {

void ShowOperatorNote() {
    kit::local_write_line("");
    kit::local_write_line("Grumbold's House is a DRAKMOOR IGM and can only be called from inside DRAKMOOR!");
    kit::local_write_line("");
    kit::local_write_line("Use GRUMBOLDCFG.EXE to install it, then just run DRAKMOOR normally and visit the");
    kit::local_write_line("\"other places\" area to see it!");
    kit::local_write_line("");
}

// Runs at every end of the program once the session is under way, before
// the kit's own exit handling.
void ExitRoutine(GrumboldState& state) {
    kit::door_write_line();
    kit::door_write_line();
    kit::local_report_run_error("grumbold");
    if (!state.player_read) return;
    state.player.set_online(0);
    WritePlayerRecord(state.file(kPlayerFile), state.record, state.player);
}

}  // namespace

int grumbold_main(int argc, char** argv) {
    kit::door_init(argc, argv, kit::Flavour::grumbold);
    if (argc < 2) {
        kit::door_local_console();
        ShowOperatorNote();
        return 0;
    }
    auto state = std::make_shared<GrumboldState>();
    state->program_dir = kit::door_program_dir();
    plat::push_exit_handler([state] { ExitRoutine(*state); });
    kit::door_set_program_name("Grumbold's House");
    kit::door_start_named();
    state->record = kit::door_session().user_record;
    Visit(*state);
    return 0;
}

}  // namespace grumbold
