// orvtime after its CONFIG run: "orvtime.dat" in its folder, written by
// orvtime's own code (the host directory, every played-today flag clear),
// and its entry in the module list. The day file "orvatime.dat" is not part
// of the setup: the first visit creates it.
#include "cave/cave_config.hpp"
#include "cave/registry_entry.hpp"
#include "tools/sandbox/setup.hpp"

namespace sandbox {

void setup_orvtime(const ProgramSetup& setup) {
    orvtime::CaveConfig config;
    config.host_path = setup.game_dir;
    orvtime::WriteConfigFile(setup.in_program_dir(orvtime::kConfigFile), config);
    add_registry_entry(setup, orvtime::RegistryEntry(setup.program));
}

}  // namespace sandbox
