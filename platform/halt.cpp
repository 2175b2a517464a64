/*
 * Ends programs through exceptions: halt and run_error throw, and run_exit_step catches Halt,
 * RunError and std::bad_alloc and records them in the single static ExitState. run_program runs
 * the body as one such step, then drains the exit chain, a static vector of handlers used as a
 * stack. reset_program_state clears both between test programs.
 */
#include "platform/halt.hpp"

#include <cerrno>
#include <new>
#include <vector>

namespace plat {

namespace {

// A function-local static exists from its first use, whatever order other statics are built in.
std::vector<std::function<void()>>& chain() {
    static std::vector<std::function<void()>> handlers;
    return handlers;
}

void record_halt(int code) {
    exit_state().exit_code = code;
}

// The address is 0x0100 plus the low byte of the code, so never 0: code 101 gives 0x0165.
void record_run_error(int code) {
    ExitState& s = exit_state();
    s.exit_code = code;
    s.runtime_error = true;
    // A stand-in for the address of the failing instruction: nonzero while
    // the error is pending, so a report routine can tell it is there.
    s.error_address = 0x0100u + static_cast<unsigned>(code & 0xFF);
}

}  // namespace

void halt(int code) {
    throw Halt{code};
}

void run_error(int code) {
    throw RunError{code};
}

int error_code_from_errno(int err) {
    switch (err) {
        case ENOENT: return rte::file_not_found;
        case ENOTDIR: return rte::path_not_found;
        case ENAMETOOLONG: return rte::path_not_found;
        case EMFILE:
        case ENFILE: return rte::too_many_open_files;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EAGAIN:
        case ETXTBSY: return rte::access_denied;
        case EBADF: return rte::bad_handle;
        case ENOSPC:
        case EFBIG:
        case EDQUOT: return rte::write_error;
        case EXDEV: return 17;
        case EEXIST: return rte::file_exists;
        default: return rte::write_error;
    }
}

ExitState& exit_state() {
    static ExitState state;
    return state;
}

void push_exit_handler(std::function<void()> handler) {
    chain().push_back(std::move(handler));
}

void pop_exit_handler() {
    // Popping an empty chain does nothing.
    if (!chain().empty()) chain().pop_back();
}

void run_exit_step(const std::function<void()>& step) {
    try {
        step();
    } catch (const Halt& h) {
        record_halt(h.code);
    } catch (const RunError& e) {
        record_run_error(e.code);
    } catch (const std::bad_alloc&) {
        record_run_error(rte::heap_overflow);
    }
}

void run_exit_chain() {
    while (!chain().empty()) {
        // Each handler is moved out and popped before it runs, so one that fails is never run
        // again and handlers it pushes run next.
        std::function<void()> handler = std::move(chain().back());
        chain().pop_back();
        run_exit_step(handler);
    }
}

int run_program(const std::function<void()>& body) {
    run_exit_step([&] {
        body();
        // Reached only when body returns normally; a thrown Halt or RunError skips it and is
        // recorded by the catch instead.
        record_halt(0);
    });
    run_exit_chain();
    // Only the low byte reaches the process: halt(300) gives 44.
    return exit_state().exit_code & 0xFF;
}

int run_program(int argc, char** argv, int (*body)(int, char**)) {
    return run_program([&] {
        int code = body(argc, argv);
        // A nonzero return becomes a halt, so it is recorded the same way as a halt from inside
        // body.
        if (code != 0) halt(code);
    });
}

void reset_program_state() {
    chain().clear();
    exit_state() = ExitState{};
}

}  // namespace plat
