"""The caller's side of a telnet connection: commands stripped, 255
undoubled, option requests answered.
"""

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
BINARY, ECHO, SGA = 0, 1, 3


class TelnetClient:
    """The caller's telnet side: strips commands from what the program
    sends, undoubles 255, and answers option requests once per change
    (accepting the program's echo, binary and suppress-go-ahead)."""

    def __init__(self):
        self.state = "data"
        self.command = 0
        self.theirs = set()
        self.ours = set()
        self.refused = set()

    def feed(self, data):
        """Returns (data bytes, answer bytes)."""
        out, answers = bytearray(), bytearray()
        for b in data:
            if self.state == "data":
                if b == IAC:
                    self.state = "iac"
                else:
                    out.append(b)
            elif self.state == "iac":
                if b == IAC:
                    out.append(b)
                    self.state = "data"
                elif b >= WILL:
                    self.command, self.state = b, "option"
                elif b == SB:
                    self.state = "sub"
                else:
                    self.state = "data"
            elif self.state == "option":
                self._answer(self.command, b, answers)
                self.state = "data"
            elif self.state == "sub":
                if b == IAC:
                    self.state = "sub_iac"
            elif self.state == "sub_iac":
                self.state = "data" if b == SE else "sub"
        return bytes(out), bytes(answers)

    def _answer(self, command, option, answers):
        if command == WILL:
            if option in (BINARY, ECHO, SGA):
                if option not in self.theirs:
                    self.theirs.add(option)
                    answers += bytes([IAC, DO, option])
            elif ("will", option) not in self.refused:
                self.refused.add(("will", option))
                answers += bytes([IAC, DONT, option])
        elif command == DO:
            if option in (BINARY, SGA):
                if option not in self.ours:
                    self.ours.add(option)
                    answers += bytes([IAC, WILL, option])
            elif ("do", option) not in self.refused:
                self.refused.add(("do", option))
                answers += bytes([IAC, WONT, option])


def escape(data):
    """Data as it goes out on a telnet connection: 255 doubled."""
    return data.replace(b"\xff", b"\xff\xff")
