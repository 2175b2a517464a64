// Lines meant for a person, sent from code below the door kit: the caller's
// screen or the local console. The door kit installs its own writers when
// the process first uses it; until then (or in a process without the kit)
// both go to standard error, one line each.
#pragma once

#include <string_view>

namespace plat {

struct NoticeSinks {
    void (*caller)(std::string_view line) = nullptr;
    void (*console)(std::string_view line) = nullptr;
};

// Replaces the writers; a null member keeps standard error for that side.
void set_notice_sinks(NoticeSinks sinks);

void tell_caller(std::string_view line);
void tell_console(std::string_view line);

}  // namespace plat
