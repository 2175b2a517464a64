"""The host's files built from small codecs (Player for the 236-byte player
record, the day counter, info files, DOOR32.SYS, the module list) in a
temporary game directory, and read back with the same codecs.
"""
import os
import re
import struct
import tempfile
import time

from harness_programs import program

PLAYER_SIZE = 236

# Typed fields of the player record: offset and struct format.
PLAYER_FIELDS = {
    "hit_points": (72, "<h"),
    "hit_max": (78, "<h"),
    "fights_left": (105, "<h"),
    "gold": (109, "<i"),
    "bank": (113, "<i"),
    "defense": (117, "<h"),
    "strength": (119, "<h"),
    "charm": (121, "<h"),
    "level": (127, "<h"),
    "dead": (154, "<B"),
    "gems": (156, "<h"),
    "experience": (158, "<i"),
    "sex": (162, "<B"),
    "lays": (166, "<h"),
    "online": (170, "<B"),
    "player_class": (179, "<B"),
    "wins": (212, "<h"),
    "kills": (227, "<h"),
    "mood": (231, "<B"),
}
# Length-prefixed string areas: offset and width.
PLAYER_STRINGS = {"name": (0, 72), "weapon_name": (82, 23), "armor_name": (131, 23)}
SKILL_USES = 214  # one byte per class 1-3

MALE, FEMALE = 0, 5


class Player:
    """The host's player record. Keeps its raw bytes, so what a test does not
    set stays as it was read; fields read and write at their offsets."""

    def __init__(self, raw=None, **fields):
        self.__dict__["raw"] = bytearray(raw if raw is not None else PLAYER_SIZE)
        assert len(self.raw) == PLAYER_SIZE
        for key, value in fields.items():
            setattr(self, key, value)

    def __getattr__(self, key):
        if key in PLAYER_FIELDS:
            at, fmt = PLAYER_FIELDS[key]
            return struct.unpack_from(fmt, self.raw, at)[0]
        if key in PLAYER_STRINGS:
            at, width = PLAYER_STRINGS[key]
            n = min(self.raw[at], width - 1)
            return bytes(self.raw[at + 1:at + 1 + n]).decode("cp437")
        raise AttributeError(key)

    def __setattr__(self, key, value):
        if key in PLAYER_FIELDS:
            at, fmt = PLAYER_FIELDS[key]
            struct.pack_into(fmt, self.raw, at, value)
        elif key in PLAYER_STRINGS:
            at, width = PLAYER_STRINGS[key]
            data = value.encode("cp437")[:width - 1]
            self.raw[at] = len(data)
            self.raw[at + 1:at + 1 + len(data)] = data
        else:
            raise AttributeError(key)

    def skill_uses(self, cls):
        return self.raw[SKILL_USES + cls - 1]

    def set_skill_uses(self, cls, value):
        self.raw[SKILL_USES + cls - 1] = value

    def to_bytes(self):
        return bytes(self.raw)

    def __repr__(self):
        return "Player(%r, level=%d, gold=%d)" % (self.name, self.level, self.gold)


def patterned_player(index, **fields):
    """A record whose bytes outside the fields set carry a pattern (another
    one for each index), to see that a program writes them back unchanged."""
    return Player(bytes((i * 7 + index) & 0xFF for i in range(PLAYER_SIZE)), **fields)


def write_players(path, players):
    with open(path, "wb") as f:
        for p in players:
            f.write(p.to_bytes())


def read_players(path):
    with open(path, "rb") as f:
        data = f.read()
    return [Player(data[at:at + PLAYER_SIZE]) for at in range(0, len(data) - PLAYER_SIZE + 1, PLAYER_SIZE)]


def crlf(lines):
    """Lines as the game's text files hold them: CP437, each ended by CR LF."""
    return b"".join(line.encode("cp437") + b"\r\n" for line in lines)


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write(crlf(lines))


def read_lines(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp437")
    lines = re.split(r"\r\n|\n|\r", text)
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def find_file(directory, name):
    """The file named name in directory, ignoring letter case, as the
    programs find them; the name as written when there is none."""
    for entry in os.listdir(directory):
        if entry.lower() == name.lower():
            return os.path.join(directory, entry)
    return os.path.join(directory, name)


def write_day(game_dir, day):
    write_lines(os.path.join(game_dir, "time.dat"), [str(day)])


def read_day(game_dir):
    return int(read_lines(find_file(game_dir, "time.dat"))[0])


def info_lines(record, name, handle, minutes=60, comm="TELNET"):
    """The 14 lines of the host's info file "info." + node; the caller's
    first and last name are the name split at its first blank."""
    first, _, last = name.partition(" ")
    return [str(record), "3", "", "FAIRY NO", str(minutes), name, first, last,
            str(handle), "", "", comm, "", "CLEAN MODE OFF"]


def write_info(game_dir, node, record, name, handle, **kw):
    path = os.path.join(game_dir, "info.%d" % node)
    write_lines(path, info_lines(record, name, handle, **kw))
    return path


def write_door32(path, handle, record, name, minutes=60, node=1, comm_type=2, alias=None):
    """A DOOR32.SYS; record is 0-based here (the file holds it plus 1). The
    alias line is the name unless one is given."""
    write_lines(path, [str(comm_type), str(handle), "115200", "Drakmoor BBS", str(record + 1),
                       name, alias if alias is not None else name, "10", str(minutes), "1", str(node)])
    return path


def read_registry(game_dir):
    """3rdparty.dat as (command line, title) pairs."""
    lines = read_lines(find_file(game_dir, "3rdparty.dat"))
    return [(lines[i], lines[i + 1] if i + 1 < len(lines) else "") for i in range(0, len(lines), 2)]


def write_registry(game_dir, entries):
    write_lines(os.path.join(game_dir, "3rdparty.dat"), [line for entry in entries for line in entry])


class Game:
    """A temporary game directory made from the codecs; removed by cleanup(),
    or at the end of a with block (a test's enterContext())."""

    def __init__(self, players=(), day=1, registry=()):
        self._tmp = tempfile.TemporaryDirectory(prefix="drakmoor-e2e-")
        self.path = self._tmp.name
        write_players(self.file("player.dat"), players)
        write_day(self.path, day)
        write_registry(self.path, registry)
        write_lines(self.file("lognow.txt"), [])

    def file(self, name):
        return os.path.join(self.path, name)

    def install(self, name):
        """Puts the built program name in doors/<name>/ through a symbolic
        link, as the sandbox installs a module; returns that folder."""
        folder = os.path.join(self.path, "doors", name)
        os.makedirs(folder)
        os.symlink(program(name), os.path.join(folder, name))
        return folder

    def players(self):
        return read_players(find_file(self.path, "player.dat"))

    def cleanup(self):
        self._tmp.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.cleanup()
