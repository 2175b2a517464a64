// The keys of the real-time games: directions from the caller's cursor
// keys, keypad digits and control keys, or from the local cursor keys.
#include "kit/door_input.hpp"
#include "kit/door_session.hpp"
#include "kit/local_keyboard.hpp"
#include "neighbour/arcade.hpp"

namespace grumbold {

namespace {

constexpr int kEsc = 27;

int Key() { return static_cast<unsigned char>(kit::door_read_key()); }

// A cursor key of the local keyboard (0 and a scan code).
int LocalKey(int code, bool extended) {
    if (!extended) return code;
    switch (code) {
        case kit::scan::up: return arcade::up;
        case kit::scan::down: return arcade::down;
        case kit::scan::right: return arcade::right;
        case kit::scan::left: return arcade::left;
        default: return code;
    }
}

int KeypadDigit(int key) {
    switch (key) {
        case '8': return arcade::up;
        case '4': return arcade::left;
        case '2': return arcade::down;
        case '6': return arcade::right;
        default: return key;
    }
}

// The letter of ESC [ A..D.
int AnsiCursor(int key) {
    switch (key) {
        case 'D': return arcade::left;
        case 'C': return arcade::right;
        case 'A': return arcade::up;
        case 'B': return arcade::down;
        default: return key;
    }
}

// The letter after ESC as the PC scan codes read.
int ScanLetter(int key) {
    switch (key) {
        case 'K': return arcade::left;
        case 'M': return arcade::right;
        case 'H': return arcade::up;
        case 'P': return arcade::down;
        default: return key;
    }
}

int ControlKey(int key) {
    switch (key) {
        case 5: return arcade::up;      // Ctrl-E
        case 4: return arcade::right;   // Ctrl-D
        case 24: return arcade::down;   // Ctrl-X
        case 19: return arcade::left;   // Ctrl-S
        case 20: return arcade::ctrl_t; // Ctrl-T
        default: return key;
    }
}

}  // namespace

int ArcadeKey() {
    if (!kit::door_key_waiting()) return arcade::none;
    int key = Key();
    // The key is translated by where it came from: the one waiting, not the
    // one before it, so a caller's key never waits on the local keyboard.
    const kit::DoorSession& session = kit::door_session();
    if (session.last_key_source == kit::kLocalKey) return LocalKey(key, session.last_key_extended);
    key = KeypadDigit(key);
    if (key == kEsc) {
        key = Key();
        if (key == '[') key = AnsiCursor(Key());
        key = ScanLetter(key);
    }
    return ControlKey(key);
}

}  // namespace grumbold
