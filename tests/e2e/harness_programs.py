"""The built programs the end-to-end tests run: where they are, and the
class decorator that fails a test class whose program is missing.
"""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.path.abspath(os.environ.get("DRAKMOOR_BIN", os.path.join(HERE, "../../build/bin")))

COLUMNS, ROWS = 80, 25


def program(name):
    """The path of a built program, or name itself when it is a path."""
    return name if os.sep in name else os.path.join(BIN, name)


def have(name):
    return os.access(program(name), os.X_OK)


def requires(*names):
    """Class decorator naming the built programs a test class runs. One that
    is missing fails the class (an error in setUpClass), never skips it: a
    test that could not run has not passed."""
    def decorate(cls):
        inherited = cls.setUpClass

        def setUpClass(klass):
            missing = [name for name in names if not have(name)]
            if missing:
                raise AssertionError("not built: %s (in %s)" % (", ".join(missing), BIN))
            inherited()

        cls.setUpClass = classmethod(setUpClass)
        return cls
    return decorate


# A telnet client for the tests that put a real one in front of a program.
TELNET = shutil.which("telnet") or shutil.which("inetutils-telnet")
