"""Every program of the project answers --help with its usage, status 0, and does nothing else:
the built programs (given as arguments) and every script under scripts/. Run from a scratch
folder, so that a program that took --help for a folder name would leave it there to be seen."""
import os
import subprocess
import sys
import tempfile

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts")


def main():
    programs = sys.argv[1:]
    for folder in (SCRIPTS, os.path.join(SCRIPTS, "ci")):
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and os.access(path, os.X_OK):
                programs.append(path)
    problems = []
    scratch = tempfile.mkdtemp(prefix="vorrel-help-")
    try:
        for program in programs:
            done = subprocess.run([program, "--help"], cwd=scratch, capture_output=True, text=True, timeout=60)
            name = os.path.basename(program)
            if done.returncode != 0 or len(done.stdout.strip().splitlines()) < 2:
                problems.append("%s --help: status %d, %r" % (name, done.returncode, (done.stdout + done.stderr)[:200]))
            if os.listdir(scratch):
                problems.append("%s --help left %s behind" % (name, os.listdir(scratch)))
                subprocess.run(["rm", "-rf", *[os.path.join(scratch, n) for n in os.listdir(scratch)]])
    finally:
        subprocess.run(["rm", "-rf", scratch])
    for problem in problems:
        print(problem, file=sys.stderr)
    print("%d programs, %d problem(s)" % (len(programs), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
