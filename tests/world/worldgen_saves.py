"""Saved worlds through the world tool, each run a process of its own, in a scratch folder.

  worldgen_saves.py TOOL round-trip [--chunks N] ARGS...
      saves the world ARGS make, loads it in a second run and compares every summary line, the
      digest included; --chunks N also checks how many chunks the save wrote.
  worldgen_saves.py TOOL damaged
      flips a byte of one saved chunk: the load reports that chunk, regenerates it and prints the
      digest of the world without the edit that chunk held.
  worldgen_saves.py TOOL refused
      folders that cannot be loaded: status 2 and the reason in words, the folder untouched.
  worldgen_saves.py TOOL rules ARGS...
      the world ARGS make saved with each set of rules: the rules come back with the world, and
      the summary and digest are those of the world made without rules.
Exits 0 when every check holds, 1 with the reasons otherwise."""
import fcntl
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile

TOOL = sys.argv[1]
SUMMARY = ("world ", "rules ", "cells ", "types", "sky-light-sum ", "block-light-sum ", "faces", "digest ")
problems = []


def run(*args):
    done = subprocess.run([TOOL, *args], capture_output=True, text=True, timeout=600)
    return done.returncode, done.stdout, done.stderr


def summary(stdout):
    return [line for line in stdout.splitlines() if line.startswith(SUMMARY)]


def digest(stdout):
    lines = [line for line in stdout.splitlines() if line.startswith("digest ")]
    return lines[0] if lines else None


def stat_value(stderr, key):
    for line in stderr.splitlines():
        if line.startswith(key + " "):
            return int(line.split()[1])
    return None


def check(condition, message):
    if not condition:
        problems.append(message)
    return condition


def save(folder, args):
    status, out, err = run(*args, "--save", folder)
    check(status == 0, f"--save {' '.join(args)}: status {status}: {err.strip()}")
    return out, err


def round_trip(scratch, args):
    expected_chunks = None
    if args[:1] == ["--chunks"]:
        expected_chunks, args = int(args[1]), args[2:]
    folder = os.path.join(scratch, "world")
    saved, err = save(folder, args)
    chunks = stat_value(err, "saved_chunks")
    if expected_chunks is not None:
        check(chunks == expected_chunks, f"saved {chunks} chunks, expected {expected_chunks}")
    status, loaded, err = run("--load", folder)
    check(status == 0, f"--load: status {status}: {err.strip()}")
    check(stat_value(err, "loaded_chunks") == chunks, f"loaded {stat_value(err, 'loaded_chunks')} of {chunks} chunks")
    check(summary(saved) and summary(loaded) == summary(saved),
          "the loaded world differs:\n  saved:  " + "\n          ".join(summary(saved)) +
          "\n  loaded: " + "\n          ".join(summary(loaded)))
    # A chain: the loaded world edited and saved again comes back with both edits.
    edited, err = save(os.path.join(scratch, "again"), ["--load", folder, "--remove", "-1,41,-1"])
    status, reloaded, err = run("--load", os.path.join(scratch, "again"))
    check(status == 0 and digest(reloaded) == digest(edited), "a loaded, edited and saved world does not load the same")


def damaged(scratch):
    # Two edits far apart, each inside one chunk: a top-layer block shades only the column below.
    inner = "--place", "-47,127,-47,2"  # chunk 0 of a 4 x 4 world
    outer = "--place", "49,127,49,6"    # chunk 15
    base = ["--type", "1", "--seed", "11", "--size", "4"]
    folder = os.path.join(scratch, "world")
    save(folder, base + [*inner, *outer])
    db = sqlite3.connect(os.path.join(folder, "world.db"))
    rows = db.execute("SELECT idx FROM chunks ORDER BY idx").fetchall()
    if not check(rows == [(0,), (15,)], f"saved chunks {rows}, expected chunks 0 and 15"):
        return
    blob = bytearray(db.execute("SELECT data FROM chunks WHERE idx = 0").fetchone()[0])
    blob[len(blob) // 2] ^= 0xFF
    db.execute("UPDATE chunks SET data = ? WHERE idx = 0", (bytes(blob),))
    db.commit()
    db.close()
    status, out, err = run("--load", folder)
    check(status == 0, f"--load of a damaged chunk: status {status}: {err.strip()}")
    check("chunk 0:" in err and "regenerated" in err, f"the damaged chunk is not reported: {err.strip()}")
    status, expected, _ = run(*base, *outer)
    check(digest(out) is not None and digest(out) == digest(expected),
          f"with chunk 0 regenerated: {digest(out)}, the world without its edit: {digest(expected)}")


def hold_lock(folder):
    """The lock a game holds on a world it plays: an open-file-description write lock on one byte of
    world.db far past its pages (struct flock: type, whence, start, length, pid)."""
    fd = os.open(os.path.join(folder, "world.db"), os.O_RDWR)
    fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack("hhxxxxqqixxxx", fcntl.F_WRLCK, os.SEEK_SET, 1 << 62, 1, 0))
    return fd


def contents(folder):
    """The folder's files and their bytes."""
    if not os.path.isdir(folder):
        return None
    files = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return files


def refused(scratch):
    world = os.path.join(scratch, "world")
    save(world, ["--type", "0", "--size", "1"])
    newer = os.path.join(scratch, "newer")
    shutil.copytree(world, newer)
    db = sqlite3.connect(os.path.join(newer, "world.db"))
    db.execute("PRAGMA user_version = 99")
    db.close()
    empty = os.path.join(scratch, "empty")
    os.mkdir(empty)
    foreign = os.path.join(scratch, "foreign")
    os.mkdir(foreign)
    with open(os.path.join(foreign, "world.db"), "w") as f:
        f.write("not a database\n" * 100)
    # The game's own rule for a description: the tool refuses what the list calls damaged.
    described = {}
    for name, sql in (("type", "UPDATE world SET type = 7"), ("seed", "UPDATE world SET seed = 1234567890123"),
                      ("size", "UPDATE world SET size = 100000"), ("chunks", "DROP TABLE chunks")):
        described[name] = os.path.join(scratch, "bad-" + name)
        shutil.copytree(world, described[name])
        db = sqlite3.connect(os.path.join(described[name], "world.db"))
        db.execute(sql)
        db.commit()
        db.close()
    cases = [
        ("no such folder", os.path.join(scratch, "missing"), "no such folder"),
        ("an empty folder", empty, "no saved world here"),
        ("another program's file", foreign, "not a Vorrel world"),
        ("a newer format", newer, "newer version of Vorrel"),
        ("a world in use", world, "in use by another Vorrel"),
        ("an unknown type", described["type"], "damaged: world type 7 is unknown"),
        ("a seed beyond 32 bits", described["seed"], "damaged: seed 1234567890123 does not fit in 32 bits"),
        ("a size no world has", described["size"], "damaged: world size 100000 is not 1 to 46340"),
        ("no chunks table", described["chunks"], "damaged: the chunks table is missing or changed"),
    ]
    lock = hold_lock(world)
    try:
        for name, folder, words in cases:
            before = contents(folder)
            status, out, err = run("--load", folder)
            check(status == 2 and words in err and "digest" not in out,
                  f"{name}: status {status}, stderr {err.strip()!r}, expected status 2 and {words!r}")
            check(contents(folder) == before, f"{name}: the folder's files changed")
    finally:
        os.close(lock)
    # Saving over a world is refused; the world stays as it was.
    with open(os.path.join(world, "world.db"), "rb") as f:
        before = f.read()
    status, _, err = run("--type", "0", "--size", "1", "--save", world)
    check(status == 2 and "a world already exists here" in err,
          f"--save over a world: status {status}, {err.strip()!r}")
    with open(os.path.join(world, "world.db"), "rb") as f:
        check(f.read() == before, "--save over a world changed it")
    status, _, err = run("--load", world, "--size", "2")
    check(status == 2 and "--load takes the type, seed, size and rules" in err, f"--load with --size: status {status}")


def rules(scratch, args):
    """Rules change play, never generation: each saved world loads with its rules and the very
    cells of the world made without any."""
    _, plain, _ = run(*args)
    without_rules = [line for line in summary(plain) if not line.startswith("rules ")]
    check("rules classic" in plain.splitlines(), "a world made without rules is not Classic")
    for words in ("comfort", "creative", "comfort,creative"):
        folder = os.path.join(scratch, words)
        saved, _ = save(folder, [*args, "--rules", words])
        status, loaded, err = run("--load", folder)
        check(status == 0, f"--load of a {words} world: status {status}: {err.strip()}")
        check(f"rules {words}" in loaded.splitlines(), f"a {words} world loaded as {summary(loaded)[1:2]}")
        for name, out in (("saved", saved), ("loaded", loaded)):
            check([line for line in summary(out) if not line.startswith("rules ")] == without_rules,
                  f"the {words} world {name} differs from the world without rules")


def main():
    mode, args = sys.argv[2], sys.argv[3:]
    scratch = tempfile.mkdtemp(prefix="vorrel-worldgen-")
    try:
        {"round-trip": lambda: round_trip(scratch, args), "damaged": lambda: damaged(scratch),
         "refused": lambda: refused(scratch), "rules": lambda: rules(scratch, args)}[mode]()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for problem in problems:
        print(problem, file=sys.stderr)
    print("ok" if not problems else f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
