"""A private X display for scripts that drive the game outside ctest (soak, frame-rate figures)."""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def require(*tools):
    """Stops the calling script, naming each missing tool and its Debian package, unless every one
    of `tools` runs here (the scripts' shared check, scripts/ci/require.sh)."""
    check = subprocess.run(["sh", "-c", '. "$1"; shift; require "$@"', os.path.basename(sys.argv[0]),
                            os.path.join(ROOT, "scripts", "ci", "require.sh"), *tools])
    if check.returncode != 0:
        raise SystemExit(1)


def start_xvfb():
    """Xvfb picks a free display number itself and writes it to our pipe; -noreset keeps it from
    resetting (and refusing connections for a moment) whenever its last client leaves. Returns the
    server's process; the environment is set up for it and for software GL."""
    try:
        xvfb, name = another_display()
    except RuntimeError as e:
        raise SystemExit(str(e))
    os.environ.update(DISPLAY=name, LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="llvmpipe")
    os.environ.setdefault("ALSOFT_DRIVERS", "null")
    return xvfb


def another_display():
    """A display of its own beside the environment's (a test with two games, each with its own
    focus and pointer): the server's process and the display's name. The caller stops it."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + number


def resident_kib(pid):
    """The process's resident memory (VmRSS) in KiB, or None once it has ended."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None
