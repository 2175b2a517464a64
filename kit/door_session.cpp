/*
 * Sets up and tears down the one door session. door_init resets the kit while keeping its
 * environment, and installs the default hooks, the hangup signals and the exit hook. door_start
 * then scans the switches, turns on the local mirror when output is a terminal, and fills the
 * session from the first source that applies: local, WINServer, handle and node, drop file, or the
 * no-drop-file hook. It then opens the channel, starts the timers and clears the screen. door_init
 * must come first, and door_set_program_name must come before door_start_named; at program end
 * kit_exit_hook drains pending output, releases the channel and restores the terminal.
 */
#include "kit/door_session.hpp"

#include <optional>

#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "kit/drop_files.hpp"
#include "kit/kit_state.hpp"
#include "platform/clock.hpp"
#include "platform/halt.hpp"
#include "platform/paths.hpp"
#include "platform/terminal.hpp"
#include "platform/text.hpp"
#include "platform/val.hpp"

namespace kit {

namespace {

// What the command line asks for.
struct CommandLine {
    std::string drop_path;
    // -1 and 0 mean not given: choose_session_source uses the handle only when it is 0 or more and
    // the node is 1 or more.
    int32_t handle = -1;
    int32_t node = 0;
    bool local = false;
    bool telnet = false;
    bool winserver = false;
    bool stdio = false;
    std::optional<std::string> connect_to;  // -C
    bool utf8 = false;
};

CommandLine scan_command_line(Kit& k) {
    CommandLine cl;
    for (size_t i = 1; i < k.args.size(); ++i) {
        const std::string& arg = k.args[i];
        // "/DEBUG" is skipped whole, in any case; otherwise its D would set the drop path to
        // "EBUG".
        if (plat::upper_case(arg) == "/DEBUG") continue;
        if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) continue;
        // The letter matches in either case, and its value is the rest of the same argument, so
        // "-h1000" gives handle 1000; a later switch with the same letter overwrites an earlier
        // one.
        char letter = plat::upper_case(arg.substr(1, 1))[0];
        std::string value = arg.substr(2);
        switch (letter) {
            case 'D': cl.drop_path = value; break;
            case 'H': cl.handle = plat::val_or(value, -1, plat::Sign::none); break;
            case 'L': cl.local = true; break;
            case 'N': cl.node = plat::val_or(value, 0, plat::Sign::none); break;
            case 'T': cl.telnet = true; break;
            case 'W': cl.winserver = true; break;
            case 'S': cl.stdio = true; break;
            case 'C': cl.connect_to = value; break;
            case 'U': cl.utf8 = true; break;
            default:
                if (k.hooks.on_unknown_switch) k.hooks.on_unknown_switch(letter, value);
                break;
        }
    }
    return cl;
}

void read_drop_file(Kit& k, const std::string& path) {
    DoorSession& s = k.session;
    // The format comes from the file name. comm_port_number, set afterwards, is true only for a
    // serial line from DOOR.SYS, DORINFO or the info file, and it makes open_channel open a COM
    // port instead of a handle, so a DOOR32.SYS serial handle is opened as a handle.
    const DropFormat format = drop_format_of(path);
    switch (format) {
        case DropFormat::door32_sys: read_door32_sys(path, s); break;
        case DropFormat::door_sys: read_door_sys(path, s); break;
        case DropFormat::dorinfo: read_dorinfo(path, s); break;
        // The grumbold flavour passes false, so there a LOCAL kind leaves the comm type as the
        // handle set it.
        case DropFormat::host_info: read_host_info(path, s, k.flavour != Flavour::grumbold); break;
        case DropFormat::none: start_failure("  Drop File Not Found");
    }
    // These formats name the serial line by its COM port number.
    k.comm_port_number = s.comm_type == kCommSerial && (format == DropFormat::door_sys || format == DropFormat::dorinfo ||
                                              format == DropFormat::host_info);
}

// Fills the session from the command line and the drop file.
void choose_session_source(Kit& k, const CommandLine& cl) {
    // The first matching source wins: -L, then -W, then -H with -N of 1 or more, then -D, then the
    // hook. Example: "-H1000 -N3 -T" gives telnet handle 1000 on node 3 with 3600 seconds, while
    // "-H1000" alone falls through to -D. A -L session keeps comm_handle 0, which open_channel
    // treats as local.
    DoorSession& s = k.session;
    if (cl.local) {
        s.time_allowed = 3600;
        s.node = cl.node;
        if (k.hooks.on_local_login) k.hooks.on_local_login();
    } else if (cl.winserver) {
        s.comm_handle = 1;
        s.comm_type = kCommNative;
    } else if (cl.handle >= 0 && cl.node >= 1) {
        s.comm_handle = cl.handle;
        s.node = cl.node;
        s.comm_type = cl.telnet ? kCommTelnet : kCommSerial;
        // No drop file tells the caller's time: an hour, as a local session.
        s.time_allowed = 3600;
    } else if (!cl.drop_path.empty()) {
        read_drop_file(k, cl.drop_path);
    } else if (k.hooks.on_no_drop_file) {
        k.hooks.on_no_drop_file();
    }
}

void bind_workers(CommChannel& channel) {
    channel.set_worker_procs([](CommChannel& c) { c.run_reader(); }, [](CommChannel& c) { c.run_writer(); });
}

// The channel a switch names (-S, -C), whatever the drop file says; nullptr
// when none does.
std::unique_ptr<CommChannel> switched_channel(Kit& k) {
    // -S wins over -C. open_channel calls this only when one of the two is set, so without -S
    // connect_address holds a value here.
    if (k.stdio_caller) return k.env.stdio_factory ? k.env.stdio_factory() : nullptr;
    return k.env.connect_factory ? k.env.connect_factory(*k.connect_address) : nullptr;
}

// Opens the caller's channel; false when there is no caller to talk to.
bool open_channel(Kit& k) {
    DoorSession& s = k.session;
    if (k.stdio_caller || k.connect_address) {
        k.channel = switched_channel(k);
        if (!k.channel) return false;
        bind_workers(*k.channel);
        return k.channel->open_handle(0) && k.channel->carrier();
    }
    // A local session needs no channel. A comm type above native, which a drop file may hold, or a
    // missing factory means there is no caller.
    if (s.comm_handle == 0 || s.comm_type == kCommLocal) return true;  // a local session
    if (s.comm_type > kCommNative || !k.env.channel_factory) return false;
    k.channel = k.env.channel_factory(s.comm_type);
    if (!k.channel) return false;
    bind_workers(*k.channel);
    const bool opened = s.comm_type == kCommSerial && k.comm_port_number ? k.channel->open_port(s.comm_handle)
                                                               : k.channel->open_handle(s.comm_handle);
    if (!opened || !k.channel->carrier()) return false;
    // A native channel also needs the environment's native login to succeed.
    if (s.comm_type == kCommNative && !(k.env.native_login && k.env.native_login(s))) return false;
    return true;
}

void start_timers(DoorSession& s) {
    s.last_key_time = plat::seconds_since_midnight();
    s.timers_running = true;
    // The tick time starts half a second in the past; all these times are counted from midnight.
    s.last_tick_ms = plat::ms_since_midnight() - 500;
    s.start_time = plat::seconds_since_midnight();
}

// A channel whose worker did not stop in time, kept (and reachable) until
// the process ends, since that worker may still use it.
CommChannel* g_abandoned_channel = nullptr;

// The kit's exit hook: runs on every program end.
void kit_exit_hook() {
    Kit& k = the_kit();
    local_write_line("");
    local_write_line("");
    local_write_line("");
    // This is written while the channel still exists, ahead of the drain below.
    door_set_attr(7);
    if (k.channel) {
        // Let what the caller has not received yet go out before the channel
        // goes (the caller's last screen), but never wait long for it, and
        // not at all once the BBS has hung up.
        for (int i = 0; i < 200 && !plat::hangup_requested() && k.channel->carrier(); ++i) {
            // The drain makes at most 200 checks 10 ms apart, about two seconds, and stops as soon
            // as nothing is left to send.
            int in_free = 0, out_free = 0, in_used = 0, out_used = 0;
            k.channel->buffer_status(in_free, out_free, in_used, out_used);
            if (out_used == 0) break;
            plat::sleep_ms(10);
        }
        // The workers get a bounded time to stop; one stuck in the device
        // keeps the channel, which is then never freed (the process ends).
        k.channel->release(false);
        if (k.channel->workers_stuck())
            g_abandoned_channel = k.channel.release();
        else
            k.channel.reset();
    }
    k.session.timers_running = false;
    if (k.mirror_on) {
        k.mirror.finish();
        k.mirror_on = false;
    }
    plat::restore_terminal();
}

std::string program_file_name(const Kit& k) {
    return k.args.empty() ? std::string() : plat::base_name(k.args[0]);
}

}  // namespace

void door_usage_screen() {
    Kit& k = the_kit();
    std::string prog = program_file_name(k);
    local_clear_screen();
    for (const std::string& line : {
             std::string(), std::string(" USAGE:"), std::string(), " " + prog + " <PARAMETERS>", std::string(),
             std::string("  -D         PATH\\FILENAME OF DROPFILE"),
             std::string("  -H         COM PORT (OR SOCKET HANDLE IF -T USED)"),
             std::string("  -L         LOCAL MODE"), std::string("  -N         NODE NUMBER"),
             std::string("  -T         -H PARAMETER IS A SOCKET HANDLE"),
             std::string("  -W         WINSERVER DOOR32 MODE"),
             std::string("  -S         CALLER IS ON STDIN/STDOUT"),
             std::string("  -C         [HOST:]PORT ON THIS MACHINE TO CONNECT TO"),
             std::string("  -U         CALLER'S TERMINAL USES UTF-8"), std::string(), std::string(" Examples:"),
             std::string(), " " + prog + " -L", std::string("  -  Run In Local Mode"),
             " " + prog + " -H1000 -N3 -T", std::string("  -  Open Socket Handle 1000 On Node #3"),
             " " + prog + " -DC:\\TELEHUB\\NODE1\\DOOR32.SYS", std::string("  -  Load Settings From DOOR32.SYS"),
             " " + prog + " -W", std::string("     Run As A WINServer Native Door")})
        local_report_line(line);
    // Without a terminal the usage lines went to standard output; one more line on standard error
    // names the missing switches, and the program then ends with code 0.
    if (!k.env.terminal_out)
        plat::write_stderr_line(prog + ": no drop file (-D) and no handle and node (-H, -N) given; -L runs locally");
    plat::halt(0);
}

void door_local_login() {
    Kit& k = the_kit();
    local_clear_screen();
    local_write_line("");
    local_write_line("  LOCAL LOGIN");
    local_write_line("");
    local_write("  Enter your name : ");
    // The field starts as "SYSOP", accepts only letters and spaces, is 40 wide and 40 long, and
    // uses attribute 31 (bright white on blue); the result becomes both names.
    std::string name = door_edit_field("SYSOP", "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM ", 0, 40, 40, 31);
    k.session.real_name = name;
    k.session.alias = name;
}

void door_init(std::vector<std::string> args, Flavour flavour) {
    Kit& k = the_kit();
    KitEnvironment env = std::move(k.env);
    set_kit_environment(std::move(env));
    // The kit is fetched again after set_kit_environment instead of reusing k; only the
    // environment is carried over from the previous kit.
    Kit& fresh = the_kit();
    fresh.args = std::move(args);
    fresh.flavour = flavour;
    fresh.hooks.on_carrier_lost = door_carrier_lost;
    fresh.hooks.on_local_login = door_local_login;
    fresh.hooks.on_status_line = door_paint_status_line;
    fresh.hooks.on_idle_timeout = door_idle_timeout;
    fresh.hooks.on_time_expired = door_time_expired;
    fresh.hooks.on_no_drop_file = door_usage_screen;
    plat::install_hangup_signals();
    plat::push_exit_handler(kit_exit_hook);
}

void door_init(int argc, char** argv, Flavour flavour) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
    door_init(std::move(args), flavour);
}

void door_start() {
    Kit& k = the_kit();
    CommandLine cl = scan_command_line(k);
    k.stdio_caller = cl.stdio;
    k.connect_address = cl.connect_to;
    k.utf8_caller = cl.utf8;
    // -S turns off terminal output and the local keyboard before the terminal check below, so raw
    // mode is never entered for it.
    if (cl.stdio) {
        // The caller is on standard input and output: no mirror there, and
        // no local keyboard.
        k.env.terminal_out = false;
        k.env.keyboard.reset();
    }
    // The mirror starts before the session source is chosen, so the local login and the usage
    // screen are drawn on the terminal.
    if (k.env.terminal_out) {
        k.mirror_on = true;
        plat::enter_raw_mode();
        refresh_mirror();
    }
    choose_session_source(k, cl);
    if (!open_channel(k)) {
        // A channel that failed to open is dropped before start_failure, so the exit hook does not
        // drain or release it.
        k.channel.reset();
        start_failure("  No Carrier Detected");
    }
    start_timers(k.session);
    k.started = true;
    door_clear_screen();
    // After the clear, the window is limited to rows 1-24.
    k.screen.set_window(1, 24);
}

void door_local_console() {
    Kit& k = the_kit();
    if (!k.env.terminal_out || k.mirror_on) return;
    k.mirror_on = true;
    plat::enter_raw_mode();
    refresh_mirror();
}

void door_set_program_name(std::string name) { the_kit().program_name_setting = std::move(name); }

void door_start_named() {
    door_start();
    Kit& k = the_kit();
    // A DOOR32.SYS whose second line is not a number gives comm_handle -1 (read_door32_sys's
    // fallback); such a session gets 3600 seconds here.
    if (k.session.comm_handle == -1) k.session.time_allowed = 3600;
    k.program_name = k.program_name_setting;
}

std::string door_program_dir() {
    Kit& k = the_kit();
    std::string dir = k.args.empty() ? std::string() : plat::dir_part(k.args[0]);
    if (dir.empty()) dir = plat::program_dir();
    // Either separator counts as an ending; otherwise '/' is added.
    char last = dir.back();
    if (last != '/' && last != '\\') dir += '/';
    return dir;
}

DoorSession& door_session() { return the_kit().session; }
DoorHooks& door_hooks() { return the_kit().hooks; }
const std::string& door_program_name() { return the_kit().program_name; }
const std::vector<std::string>& door_args() { return the_kit().args; }

}  // namespace kit
