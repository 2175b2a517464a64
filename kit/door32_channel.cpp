/*
 * Adapts the native door library to QueuedChannel's device hooks. The constructor loads the
 * library and resolves its six exports. It records any failure in failed and error_text rather
 * than throwing. Each open or reacquire call then starts the workers only if nothing has failed.
 * carrier() combines connected() with the offline descriptor.
 */
#include "kit/door32_channel.hpp"

#include <algorithm>
#include <cerrno>

#include "platform/fd_io.hpp"
#include "platform/paths.hpp"

namespace kit {

namespace {

template <typename Fn>
Fn resolve(const plat::DynLib& lib, const char* name) {
    return reinterpret_cast<Fn>(lib.symbol(name));
}

}  // namespace

// An empty entry makes open_native_library pass the bare name to the loader's own search path.
std::vector<std::string> native_library_dirs() { return {plat::program_dir(), std::string()}; }

bool open_native_library(plat::DynLib& lib, std::string_view name, const std::vector<std::string>& dirs) {
    for (const std::string& dir : dirs) {
        std::string path(name);
        // A directory gets a trailing slash before the name is resolved, so "/opt/door" becomes
        // "/opt/door/DOOR32.DLL".
        if (!dir.empty()) {
            std::string d = dir;
            if (d.back() != '/') d += '/';
            path = plat::resolve_path(d + path);
        }
        if (lib.open(path)) return true;
    }
    return false;
}

Door32Channel::Door32Channel(const std::vector<std::string>& dirs) {
    if (!open_native_library(lib_, "DOOR32.DLL", dirs)) {
        // Caps the stored error text at 255 characters.
        error_text = lib_.error().substr(0, 255);
        failed = true;
        return;
    }
    door_initialize_ = resolve<InitFn>(lib_, "DoorInitialize");
    door_shutdown_ = resolve<InitFn>(lib_, "DoorShutdown");
    door_write_ = resolve<WriteFn>(lib_, "DoorWrite");
    door_read_ = resolve<ReadFn>(lib_, "DoorRead");
    available_handle_ = resolve<HandleFn>(lib_, "DoorGetAvailableEventHandle");
    offline_handle_ = resolve<HandleFn>(lib_, "DoorGetOfflineEventHandle");
    if (door_initialize_ == nullptr || door_shutdown_ == nullptr || door_write_ == nullptr ||
        door_read_ == nullptr || available_handle_ == nullptr || offline_handle_ == nullptr) {
        error_text = "DOOR32.DLL lacks a function";
        failed = true;
        return;
    }
    // If DoorInitialize fails, initialised_ stays false, so the destructor never calls
    // DoorShutdown.
    if (door_initialize_() == 0) {
        failed = true;
        return;
    }
    initialised_ = true;
    available_fd_ = available_handle_();
    offline_fd_ = offline_handle_();
    // A negative descriptor marks the channel failed, but initialised_ is already set, so
    // DoorShutdown still runs later.
    if (available_fd_ < 0 || offline_fd_ < 0) failed = true;
    online_.store(!failed);
}

Door32Channel::~Door32Channel() {
    // Stops the writer thread before DoorShutdown, so no DoorWrite is running when the library
    // shuts down.
    stop_workers();
    if (initialised_) door_shutdown_();
}

bool Door32Channel::start() { return !failed && start_workers(); }

bool Door32Channel::open_handle(int handle) {
    handle_ = handle;
    return start();
}

bool Door32Channel::open_port_with_line(int, int, char, int, int) { return start(); }

bool Door32Channel::open_port(int) { return start(); }

bool Door32Channel::carrier() {
    if (failed) return false;
    look_at_device();
    const bool on = connected() && !plat::readable_now(offline_fd_);
    online_.store(on);
    return on;
}

void Door32Channel::close() { stop_workers(); }

bool Door32Channel::reacquire(bool reopen) {
    if (reopen) return open_port(0);
    return start();
}

plat::IoResult Door32Channel::device_read(uint8_t* buf, int n) {
    const int got = door_read_(buf, n);
    // A zero or negative count is reported as EAGAIN with no bytes, meaning nothing is waiting
    // rather than an error.
    if (got <= 0) return plat::IoResult{0, EAGAIN};
    return plat::IoResult{std::min(got, n), 0};
}

plat::IoResult Door32Channel::device_write(const uint8_t* buf, int n) {
    // DoorWrite's result is ignored and all n bytes count as written.
    door_write_(buf, n);
    return plat::IoResult{n, 0};
}

}  // namespace kit
