"""End-to-end harness, one import for the tests: the built programs as child processes, the caller on
a real socket the program inherits (or a program on a pty, as on a
terminal), the screen rendered by pyte.

- Records: the host's files are built from small codecs (Player for the
  236-byte player record, the day counter, info files, DOOR32.SYS, the
  module list) in a temporary game directory, and read back with the same
  codecs afterwards. Game.install() puts a module in its own folder there,
  as the sandbox does.
- start_door() starts a program with the caller's socket inherited in each
  way the kit accepts: a DOOR32.SYS of comm type 2 ("door32"), the switches
  -H<fd> -N<node> -T ("handle"), or the host's info file with line 9 the
  descriptor and line 12 TELNET ("info"). The program's standard input and
  output are never a terminal.
- Terminal: what one side of a session sees and does. It renders what
  arrives, waits for text with a timeout and reports a failure with the
  screen, sends keys, and gives the exit code of the program started with
  it. Caller is the caller on a socket (code page 437; telnet commands
  stripped and 255 undoubled); PtyScreen is a program on a pty the test
  holds (UTF-8 for a local terminal, code page 437 for a remote caller's).
- SandboxServer: `sandbox serve` on a free port, and callers connecting to it.

Run with /usr/bin/python3 (Debian's python3-pyte). DRAKMOOR_BIN names the
directory of the built programs.
"""
# The parts: harness_programs (the built programs), harness_records (the
# host's files), harness_telnet (the caller's telnet side) and
# harness_terminal (screens, callers, programs on a pty, the sandbox).
from harness_programs import *  # noqa: F401,F403
from harness_records import *  # noqa: F401,F403
from harness_telnet import *  # noqa: F401,F403
from harness_terminal import *  # noqa: F401,F403
