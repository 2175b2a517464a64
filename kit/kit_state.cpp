/*
 * Keeps the process's single Kit object and routes output through it. The kit is created on first
 * use with the real environment, or replaced by tests through set_kit_environment. local_show
 * feeds bytes to the ANSI interpreter and screen model and redraws the mirror when it is on.
 * send_to_caller converts to UTF-8 for -U callers and hands the bytes to the channel. Every helper
 * reaches the object through the_kit(), so whichever is called first builds the kit if nothing set
 * it earlier.
 */
#include "kit/kit_state.hpp"

#include "kit/door_output.hpp"
#include "kit/native_door_login.hpp"
#include "platform/clock.hpp"
#include "platform/halt.hpp"
#include "platform/notice.hpp"
#include "platform/terminal.hpp"

namespace kit {

namespace {

// A function-local static, so the pointer exists on first use from any caller; it starts empty,
// which is how the_kit knows to build one.
std::unique_ptr<Kit>& kit_instance() {
    static std::unique_ptr<Kit> k;
    return k;
}

// A new kit object of the process. Notices from the layers below the kit
// go to the caller and the local console like the kit's own lines.
void make_kit(KitEnvironment env) {
    // Replaces any earlier kit wholesale; the old one, with its session, channel and screen, is
    // destroyed by the assignment.
    kit_instance() = std::make_unique<Kit>();
    kit_instance()->env = std::move(env);
    plat::set_notice_sinks({door_write_line, local_write_line});
}

}  // namespace

KitEnvironment real_environment() {
    KitEnvironment env;
    env.terminal_out = plat::stdout_is_terminal();
    if (plat::stdin_is_terminal()) env.keyboard = std::make_unique<TerminalKeyboard>();
    // The factories are stored, not called: no channel is opened until the kit asks for one.
    env.channel_factory = [](int comm_type) { return make_channel(comm_type); };
    env.stdio_factory = [] { return make_stdio_channel(); };
    env.connect_factory = [](const std::string& address) { return make_connect_channel(address); };
    env.native_login = [](DoorSession& s) { return native_door_login(s); };
    return env;
}

Kit& the_kit() {
    auto& k = kit_instance();
    if (!k) make_kit(real_environment());
    return *k;
}

void set_kit_environment(KitEnvironment env) { make_kit(std::move(env)); }

void refresh_mirror() {
    Kit& k = the_kit();
    if (k.mirror_on) k.mirror.render(k.screen);
}

void local_show(std::string_view bytes) {
    Kit& k = the_kit();
    k.interpreter.feed(bytes, k.screen);
    refresh_mirror();
}

void send_to_caller(std::string_view bytes) {
    Kit& k = the_kit();
    if (!k.channel) return;
    std::string utf8;
    if (k.utf8_caller) {
        utf8 = cp437_to_utf8_stream(bytes);
        // From here bytes views the local string, which lives until the send below.
        bytes = utf8;
    }
    // The queued count and the return value are ignored; send_to_caller reports nothing back.
    int queued = 0;
    k.channel->send_buffer(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), queued);
}

void send_held_output() {
    Kit& k = the_kit();
    if (k.held_output.empty()) return;
    // Taken out before sending, so held_output is empty once send_to_caller runs. clear() gives
    // the moved-from string a known empty state, which std::move alone does not promise.
    std::string out = std::move(k.held_output);
    k.held_output.clear();
    send_to_caller(out);
}

bool session_remote() { return static_cast<bool>(the_kit().channel); }

void start_failure(const char* message) {
    Kit& k = the_kit();
    local_clear_screen();
    local_write_line("");
    local_write_line(message);
    local_write_line("");
    // With no terminal on standard output, the message also goes to standard error. It is prefixed
    // with the first argument, or "door" when there are none.
    if (!k.env.terminal_out) {
        std::string prog = k.args.empty() ? "door" : k.args[0];
        plat::write_stderr_line(prog + ":" + message);
    }
    // A 1.5 s pause lets the message be read before exit code 0.
    plat::sleep_ms(1500);
    plat::halt(0);
}

}  // namespace kit
