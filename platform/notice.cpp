/*
 * Sends lines meant for a person to the installed caller or console writer, and sends them to
 * standard error for any side whose writer is null.
 */
#include "platform/notice.hpp"

#include "platform/terminal.hpp"

namespace plat {

namespace {

NoticeSinks& sinks() {
    static NoticeSinks installed;
    return installed;
}

void to_stderr(std::string_view line) { write_stderr_line(line); }

}  // namespace

void set_notice_sinks(NoticeSinks s) { sinks() = s; }

void tell_caller(std::string_view line) { (sinks().caller ? sinks().caller : to_stderr)(line); }

void tell_console(std::string_view line) { (sinks().console ? sinks().console : to_stderr)(line); }

}  // namespace plat
