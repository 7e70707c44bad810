"""The package step's Debian mirror, read from apt's own sources (scripts/ci/apt-mirror): the first
source of bookworm's main component in the order apt reads the files, whatever the format."""
import os
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "ci", "apt-mirror")

MAIN_AND_SECURITY = """Types: deb
# an older snapshot: file:/srv/snapshot/debian
URIs: file:/srv/main/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: file:/srv/security/debian-security
Suites: bookworm-security
Components: main
"""
SKIPPED_STANZAS = """Types: deb
URIs: file:/srv/security/debian-security
Suites: bookworm-security
Components: main

Types: deb-src
URIs: file:/srv/sources/debian
Suites: bookworm
Components: main

Types: deb
URIs: file:/srv/disabled/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb deb-src
URIs:
 file:/srv/first/debian
 file:/srv/second/debian
Suites: bookworm-backports
  bookworm
Components: contrib main
"""
ONE_LINE = """# deb file:/srv/commented/debian bookworm main
deb file:/srv/security/debian-security bookworm-security main
deb-src file:/srv/sources/debian bookworm main
deb file:/srv/testing/debian trixie main
deb [ arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg ] file:/srv/contrib/debian bookworm contrib
deb [arch=amd64] file:/srv/one-line/debian bookworm main contrib
"""

# (files under the apt folder, the mirror expected)
CASES = [
    ({"sources.list.d/debian.sources": MAIN_AND_SECURITY}, "file:/srv/main/debian"),
    ({"sources.list.d/debian.sources": SKIPPED_STANZAS}, "file:/srv/first/debian"),
    ({"sources.list": ONE_LINE}, "file:/srv/one-line/debian"),
    # sources.list first, then sources.list.d/ by name, .list and .sources alike.
    ({"sources.list": "deb file:/srv/list/debian bookworm main\n",
      "sources.list.d/a.sources": MAIN_AND_SECURITY}, "file:/srv/list/debian"),
    ({"sources.list.d/b.list": "deb file:/srv/b/debian bookworm main\n",
      "sources.list.d/a.sources": MAIN_AND_SECURITY}, "file:/srv/main/debian"),
    # A file of another kind (a disabled copy) is not read.
    ({"sources.list.d/old.list.disabled": "deb file:/srv/old/debian bookworm main\n",
      "sources.list.d/z.list": "deb file:/srv/z/debian bookworm main\n"}, "file:/srv/z/debian"),
]


def mirror(files):
    with tempfile.TemporaryDirectory() as etc:
        os.makedirs(os.path.join(etc, "sources.list.d"))
        for name, text in files.items():
            with open(os.path.join(etc, name), "w") as f:
                f.write(text)
        return subprocess.run([SCRIPT, etc], capture_output=True, text=True, timeout=60)


class AptMirrorTest(unittest.TestCase):
    def test_first_source_of_bookworm_main(self):
        for files, expected in CASES:
            with self.subTest(files=sorted(files)):
                result = mirror(files)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, expected + "\n")

    def test_no_source_fails_naming_the_override(self):
        for files in ({}, {"sources.list": "deb file:/srv/security/debian-security bookworm-security main\n"}):
            with self.subTest(files=sorted(files)):
                result = mirror(files)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "")
                self.assertIn("VORREL_DEBIAN_MIRROR", result.stderr)


if __name__ == "__main__":
    unittest.main()
