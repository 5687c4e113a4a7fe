# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X server, a program started on it, and what a user does there.

Everything goes through the tools a person at a desk would stand in for: Xvfb is
the screen, xdotool the mouse and keyboard, ImageMagick's `import` the eyes
(a screenshot read as raw RGB bytes), xprop a look at a window's properties.
There is no window manager, so a new window is never made active by itself:
`focus()` gives a window the keyboard before keys are sent to it.

Every wait polls with a time limit and fails with what it saw last.
"""

import contextlib
import ctypes
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 1024
WAIT = 15.0  # seconds any single wait may take before it counts as a failure


class Failed(Exception):
    """A check that did not hold. The message names the step and what was seen."""


_step = ["start"]


@contextlib.contextmanager
def step(name):
    """Names what the checks inside are about, for the failure message."""
    _step.append(name)
    try:
        yield
    finally:
        _step.pop()


def fail(message):
    raise Failed(f"step '{_step[-1]}': {message}")


def colour(rgb):
    return "#%02X%02X%02X" % rgb


def die_with_parent():
    # If the driver itself is killed (a ctest time-out), its children go too.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def poll(probe, what, timeout=WAIT, pause=0.05, problem=None):
    """Calls probe() until it returns a value other than None or False, and returns that.
    After timeout it fails saying what, and problem() when given (what was seen last).
    Objects of the accessibility bindings count as found even when they are false (pyatspi
    gives them a length: their number of children)."""
    deadline = time.monotonic() + timeout
    while True:
        got = probe()
        if got is not None and got is not False:
            return got
        if time.monotonic() > deadline:
            fail(f"{what}: {problem() if problem else f'not within {timeout} s'}")
        time.sleep(pause)


def read_line(fd, timeout=WAIT):
    """What a child writes into the pipe fd up to the first newline, or less when it closes
    the pipe or takes longer than timeout. Closes fd."""
    line = b""
    deadline = time.monotonic() + timeout
    try:
        while not line.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(fd, 256) if ready else b""
            if not chunk:
                break
            line += chunk
    finally:
        os.close(fd)
    return line


def run_tool(args, env, check=True):
    """What a tool prints on standard output; fails when it takes longer than WAIT, or (with
    check) when it fails."""
    try:
        done = subprocess.run(args, env=env, capture_output=True, text=True, timeout=WAIT)
    except subprocess.TimeoutExpired:
        fail(f"{' '.join(args)} did not finish in {WAIT} s")
    if check and done.returncode != 0:
        fail(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def stop_process(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def _tail(log, size):
    """The last size characters of a log file open for writing and reading."""
    log.flush()
    log.seek(0)
    return log.read()[-size:]


class Screen:
    """One screenshot: the whole screen as RGB bytes."""

    def __init__(self, data, width, height):
        self.data, self.width, self.height = data, width, height

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i : i + 3])

    def save_png(self, path, box=None):
        """Writes the screen, or the box (x, y, width, height) of it, as a PNG file."""
        x0, y0, w, h = box or (0, 0, self.width, self.height)
        start = [((y0 + y) * self.width + x0) * 3 for y in range(h)]
        rows = b"".join(b"\0" + self.data[i : i + w * 3] for i in start)

        def chunk(kind, body):
            crc = zlib.crc32(kind + body)
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(rows, 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


class Desktop:
    """An Xvfb server of its own, on a free display, with a fixed screen; stopped on exit."""

    def __init__(self, width=SCREEN_WIDTH, height=SCREEN_HEIGHT):
        self.width, self.height = width, height

    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="bm-e2e-x-")
        self.log = open(os.path.join(self.tmp, "Xvfb.log"), "w+")
        read_end, write_end = os.pipe()
        try:
            self.server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-br", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self.log,
                stderr=self.log, preexec_fn=die_with_parent)
        except OSError as error:
            os.close(read_end)
            self.log.close()
            shutil.rmtree(self.tmp, ignore_errors=True)
            raise Failed(f"cannot start Xvfb: {error}")
        finally:
            os.close(write_end)
        number = read_line(read_end)
        if not number.endswith(b"\n"):
            self.__exit__(None, None, None)
            raise Failed(f"Xvfb did not start: {self.server_log()}")
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        self.env.pop("WAYLAND_DISPLAY", None)
        self.watched = []  # programs whose end makes any wait fail at once
        return self

    def __exit__(self, *exc):
        stop_process(self.server)
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def server_log(self):
        return _tail(self.log, 2000)

    # The tools.

    def run(self, *args, check=True):
        return run_tool(args, self.env, check)

    def screenshot(self):
        data = subprocess.run(
            ["import", "-silent", "-window", "root", "-depth", "8", "rgb:-"],
            env=self.env, capture_output=True, timeout=WAIT).stdout
        if len(data) != self.width * self.height * 3:
            fail(f"the screenshot has {len(data)} bytes, not {self.width * self.height * 3}")
        return Screen(data, self.width, self.height)

    def report_screen(self, path):
        """After a failure: writes the screen as it is to path and says so on stderr."""
        path = os.path.abspath(path)
        try:
            self.screenshot().save_png(path)
            print(f"  the screen at the failure: {path}", file=sys.stderr)
        except Failed:
            pass

    def poll(self, probe, what, timeout=WAIT):
        """Calls probe() until it returns None (done); it returns a text for 'not yet'.
        Fails with the last text after the time limit."""
        problem = []

        def done():
            for program in self.watched:
                program.check_running()
            problem[:] = [probe()]
            return problem[0] is None or None

        poll(done, what, timeout, problem=lambda: problem[0])

    def expect_screen(self, check, what, timeout=WAIT):
        """Waits for a screenshot on which check(screen) finds nothing wrong (check returns a
        list of problems) and returns that screenshot."""
        shot = []

        def probe():
            shot[:] = [self.screenshot()]
            problems = check(shot[0])
            if not problems:
                return None
            more = f" (and {len(problems) - 5} more)" if len(problems) > 5 else ""
            return "; ".join(problems[:5]) + more

        self.poll(probe, what, timeout)
        return shot[0]

    # Windows.

    def windows(self, name=""):
        """Ids of the mapped windows whose name matches the regular expression."""
        out = self.run("xdotool", "search", "--onlyvisible", "--name", name, check=False)
        return [int(w) for w in out.split()]

    def geometry(self, window):
        out = self.run("xdotool", "getwindowgeometry", "--shell", str(window), check=False)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        if not all(k in values for k in ("X", "Y", "WIDTH", "HEIGHT")):
            fail(f"window {window} has gone")
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def wait_window(self, name, what):
        found = []

        def probe():
            found[:] = self.windows(name)
            return None if found else "no such window on screen"

        self.poll(probe, f"waiting for {what}")
        return found[0]

    def wait_gone(self, name, what):
        self.poll(lambda: "still on screen" if self.windows(name) else None,
                  f"waiting for {what} to close")

    def window_property(self, window, prop):
        return self.run("xprop", "-id", str(window), prop).strip()

    # Input.

    def focus(self, window):
        """Gives the window the keyboard, as clicking its caption would under a window manager."""
        self.run("xdotool", "windowfocus", str(window))
        self.poll(lambda: None if self.run("xdotool", "getwindowfocus").strip() == str(window)
                  else "the keyboard focus is elsewhere", f"focusing window {window}")

    def click(self, x, y):
        # No --sync: it waits for the pointer to move, forever when it is already there.
        # The server handles the move before the click either way.
        self.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def key(self, *keys):
        self.run("xdotool", "key", *keys)

    def type(self, text):
        self.run("xdotool", "type", "--delay", "15", "--", text)


class Program:
    """The program under test, started on the desktop in a fresh working directory that holds
    copies of the given files, with a fresh runtime folder (XDG_RUNTIME_DIR) unless one is
    given; ended on exit. Its output is kept for a failure report."""

    def __init__(self, desktop, command, files=(), cwd=None, runtime=None):
        self.desktop, self.command, self.files, self.cwd = desktop, command, files, cwd
        self.runtime = runtime

    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="bm-e2e-run-")
        workdir = self.cwd or os.path.join(self.tmp, "work")
        os.makedirs(workdir, exist_ok=True)
        for path in self.files:
            shutil.copy(path, workdir)
        runtime = self.runtime
        if runtime is None:
            runtime = os.path.join(self.tmp, "runtime")
            os.mkdir(runtime, 0o700)
        env = dict(self.desktop.env, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
        self.output = open(os.path.join(self.tmp, "output.log"), "w+")
        try:
            self.proc = subprocess.Popen(self.command, cwd=workdir, env=env,
                                         stdin=subprocess.DEVNULL, stdout=self.output,
                                         stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        except OSError as error:
            self.output.close()
            shutil.rmtree(self.tmp, ignore_errors=True)
            raise Failed(f"cannot start {self.command[0]}: {error}")
        self.desktop.watched.append(self)
        return self

    def __exit__(self, *exc):
        self.desktop.watched.remove(self)
        stop_process(self.proc)
        self.output.close()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def log(self):
        return _tail(self.output, 4000)

    def check_running(self):
        if self.proc.poll() is not None:
            fail(f"the program ended with status {self.proc.returncode}; its output:\n{self.log()}")


def run_driver(doc, scenarios, run):
    """The command line of a driver that runs one scenario a process:
    DRIVER --program PROGRAM --data DATA SCENARIO. run(args, scenario) returns whether the
    scenario passed; a Failed out of it fails it. Returns the exit status."""
    import argparse
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the bm-visualizer binary")
    parser.add_argument("--data", required=True, help="the folder holding arr.bmp and phrases.txt")
    parser.add_argument("scenario", choices=scenarios)
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    args.program, args.data = os.path.abspath(args.program), os.path.abspath(args.data)
    try:
        ok = run(args, args.scenario)
    except Failed as failure:
        print(f"FAIL {args.scenario}: {failure}", file=sys.stderr)
        ok = False
    if ok:
        print(f"ok {args.scenario}")
    print(f"{int(ok)} passed, {int(not ok)} failed")
    return 0 if ok else 1
