"""CODE-MAP.md stays true: every path it names in back-quotes exists."""
import os
import re
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


class CodeMap(unittest.TestCase):
    def test_every_named_path_exists(self):
        with open(os.path.join(ROOT, "CODE-MAP.md"), encoding="utf-8") as f:
            text = f.read()
        paths = [p for p in re.findall(r"`([^`\s]+)`", text)
                 if "/" in p and "<" not in p and not p.startswith("-")]
        self.assertGreater(len(paths), 0)
        missing = [p for p in paths if not os.path.exists(os.path.join(ROOT, p))]
        self.assertEqual(missing, [])


if __name__ == "__main__":
    unittest.main()
