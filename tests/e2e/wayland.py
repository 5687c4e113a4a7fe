#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""bm-visualizer in a Wayland session: a headless weston of its own, with or without XWayland.

  wayland.py --program build/bin/bm-visualizer --data data SCENARIO

  native     no X server at all: the program runs on native Wayland
  xwayland   weston with XWayland, DISPLAY and WAYLAND_DISPLAY both set: it runs on xcb
  no-plugin  weston with XWayland, Qt's platform plug-ins hidden from the program (a private
             mount namespace, so root or user namespaces are needed; skipped with status 77
             where they are not): one line naming the packages, exit 1

The program is started as a user's desktop starts it, with QT_QPA_PLATFORM unset. On Wayland
there is nothing like xdotool, so it is driven and watched through the accessibility bus
(AT-SPI on a private D-Bus session bus): its windows, buttons, line edits and message boxes,
their names and states, and the Press action. weston's screenshooter shows what is on the
screen: the cells after Accept, the arrows a Step adds, the blank display after the outcome.

Everything the test starts runs with a private XDG_RUNTIME_DIR: D-Bus and the accessibility bus
it starts in one process group, weston, XWayland and the program in another. At the end both
groups are stopped, and any process still carrying that XDG_RUNTIME_DIR is killed; one that
outlives that fails the test.
"""

import argparse
import contextlib
import glob
import importlib.util
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from atspi import Reader, SessionBus
from visualizer import APP_TITLE, BLACK, MAIN_TITLE, RED
from xsession import WAIT, Failed, die_with_parent, stop_process, fail, poll, step

FOUND = "Substring was found. Congratulations!"
SKIP = 77


def _carrying(marker):
    """Processes whose environment holds the marker (our XDG_RUNTIME_DIR)."""
    found = []
    for path in glob.glob("/proc/[0-9]*/environ"):
        pid = int(path.split("/")[2])
        try:
            with open(path, "rb") as f:
                if marker in f.read().split(b"\0"):
                    found.append(pid)
        except OSError:
            pass
    return [p for p in found if p != os.getpid()]


class Session:
    """A private D-Bus session bus and a headless weston (with XWayland when asked); weston,
    XWayland and the program run in one process group. Stopped on exit: the bus with all it
    started, then the group. Another compositor comes in through start_compositor and
    x_display."""

    def __init__(self, xwayland):
        self.xwayland = xwayland

    def _start(self, command, env=None, **kwargs):
        group = {"process_group": self.group} if self.group else {"process_group": 0}
        proc = subprocess.Popen(command, env=env or self.env, stdin=subprocess.DEVNULL,
                                preexec_fn=die_with_parent, **group, **kwargs)
        self.group = self.group or proc.pid
        return proc

    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="bm-weston-")
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.group = 0
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                                 "XDG_SESSION_TYPE", "DBUS_SESSION_BUS_ADDRESS",
                                 "AT_SPI_BUS_ADDRESS")}
        self.env["XDG_RUNTIME_DIR"] = self.runtime
        self.log = open(os.path.join(self.tmp, "session.log"), "w+")
        self.buses = contextlib.ExitStack()
        try:
            self.env = self.buses.enter_context(
                SessionBus(self.env, address=f"unix:path={self.runtime}/bus", log=self.log)).env
            self.socket = f"bm-weston-{os.getpid()}"
            self.compositor = self.start_compositor()
            path = os.path.join(self.runtime, self.socket)
            poll(lambda: self._connectable(path), "waiting for the compositor's socket")
            self.env["WAYLAND_DISPLAY"] = self.socket
            if self.xwayland:
                self.env["DISPLAY"] = self.x_display()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self.buses.close()
        if self.group:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self.group, signal.SIGTERM)
            marker = b"XDG_RUNTIME_DIR=" + self.runtime.encode()
            deadline = time.monotonic() + 5
            while _carrying(marker) and time.monotonic() < deadline:
                time.sleep(0.1)
            # Whatever is left, in the group or gone from it, is killed.
            deadline = time.monotonic() + 5
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self.group, signal.SIGKILL)
            while (left := _carrying(marker)) and time.monotonic() < deadline:
                for pid in left:
                    with contextlib.suppress(ProcessLookupError):
                        os.kill(pid, signal.SIGKILL)
                time.sleep(0.1)
            if getattr(self, "compositor", None):
                with contextlib.suppress(subprocess.TimeoutExpired):
                    self.compositor.wait(5)
            self.group = 0
            if left and exc[0] is None:
                self.log.close()
                shutil.rmtree(self.tmp, ignore_errors=True)
                fail(f"processes of the session outlived it: {left}")
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def start_compositor(self):
        """Starts the compositor, listening on the socket self.socket, and returns it."""
        self.weston_log = os.path.join(self.tmp, "weston.log")
        return self._start(
            ["weston", "--backend=headless-backend.so", f"--socket={self.socket}",
             "--use-pixman", "--width=1280", "--height=1024", "--idle-time=0", "--debug",
             f"--log={self.weston_log}"] + (["--xwayland"] if self.xwayland else []),
            stdout=self.log, stderr=self.log)

    def x_display(self):
        """The display name of the compositor's XWayland, once it listens."""
        return poll(lambda: re.findall(r"xserver listening on display (:\d+)",
                                       self._read(self.weston_log)) or None,
                    "waiting for XWayland's display")[0]

    @staticmethod
    def _connectable(path):
        with socket.socket(socket.AF_UNIX) as s:
            try:
                s.connect(path)
                return True
            except OSError:
                return False

    @staticmethod
    def _read(path):
        try:
            with open(path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def session_log(self):
        self.log.flush()
        return (self._read(self.log.name) + self._read(getattr(self, "weston_log", "")))[-3000:]

    def program(self, command, data_dir, extra_env=None, wrapper=()):
        """Starts the program in a fresh working directory holding arr.bmp and phrases.txt,
        with its accessibility bridge on, in the session's process group."""
        work = tempfile.mkdtemp(prefix="work-", dir=self.tmp)
        for name in ("arr.bmp", "phrases.txt"):
            shutil.copy(os.path.join(data_dir, name), work)
        env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **(extra_env or {}))
        output = open(os.path.join(self.tmp, "program.log"), "w+")
        proc = subprocess.Popen(list(wrapper) + command, cwd=work, env=env,
                                stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                                preexec_fn=die_with_parent, process_group=self.group)
        proc.output = output
        return proc

    def screenshot(self):
        """The whole output, through weston's screenshooter, as (width, height, RGB rows)."""
        folder = tempfile.mkdtemp(prefix="shot-", dir=self.tmp)
        done = subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env,
                              capture_output=True, text=True, timeout=WAIT)
        shots = glob.glob(os.path.join(folder, "*.png"))
        if done.returncode != 0 or not shots:
            fail(f"weston-screenshooter failed ({done.returncode}): {done.stderr.strip()}")
        image = read_png(shots[0])
        shutil.rmtree(folder, ignore_errors=True)
        return image


def read_png(path):
    """An 8-bit RGB or RGBA PNG as (width, height, rows of (r, g, b) tuples)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack_from(">IIBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or colour_type not in (2, 6):
        fail(f"screenshot format: depth {depth}, colour type {colour_type}")
    bpp = 3 if colour_type == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up, corner = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                      else corner)) & 255
        rows.append([tuple(line[x * bpp : x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def count(image, rgb):
    return sum(row.count(rgb) for row in image[2])


def reader(session):
    """The session's accessibility bus as a screen reader sees it: the tree alone, found through
    the session bus (the accessibility bus is started on demand there, with no X server to tell
    it)."""
    return Reader({k: v for k, v in session.env.items() if k != "DISPLAY"}, events=())


def showing(a11y, app, name):
    """The application's top-level windows with that name that are on the screen."""
    app.clear_cache()  # a window created after the first look is not in the cached list
    windows = (app.getChildAtIndex(i) for i in range(app.childCount))
    return [w for w in windows if w is not None and w.name == name
            and a11y.has_state(w, "showing")]


def top_level(a11y, app, name):
    return a11y.wait(lambda: next(iter(showing(a11y, app, name)), None),
                     f"waiting for the window {name!r}")


def drive(session, a11y, proc, check_x11):
    """The main window, Settings with Accept, the Step presses up to the found message and its
    OK: watched on the accessibility bus and on the screen."""
    with step("the main window"):
        app = a11y.wait_application(os.path.basename(proc.args[-1]))
        main = top_level(a11y, app, MAIN_TITLE)
        buttons = {n: a11y.wait_found(main, "push button", n, f"the {n} button")
                   for n in ("Step", "Search 2 find", "Settings", "Exit")}
        a11y.wait(lambda: not a11y.has_state(buttons["Step"], "enabled"),
                  "waiting for the start-up reset to disable Step")
        if check_x11:
            check_x11()

    with step("Settings, two lines, Accept"):
        a11y.press(buttons["Settings"])
        dialog = top_level(a11y, app, "Settings")
        edits = a11y.find(dialog, "text", showing=True)
        if len(edits) != 2:
            fail(f"the Settings dialog shows {len(edits)} line edits, not 2")
        a11y.wait(lambda: a11y.text(edits[0]) or None, "waiting for the phrase in the input line")
        for edit, text in zip(edits, ("c", "c")):
            if not edit.set_text_contents(text):
                fail(f"could not set {text!r} into a line edit")
        a11y.press(a11y.wait_found(dialog, "push button", "Accept", "the Accept button"))
        a11y.wait(lambda: not showing(a11y, app, "Settings"), "waiting for the dialog to close")
        a11y.wait(lambda: a11y.has_state(buttons["Step"], "enabled"),
                  "waiting for Accept to enable Step")
        cells = poll(lambda: (lambda shot: shot if count(shot, RED) > 100 else None)(
            session.screenshot()), "waiting for red cell outlines on the screen")

    # Step 1 marks the match of "c" with "c" with two arrows; Step 2 reports the find.
    with step("Step 1"):
        a11y.press(buttons["Step"])
        poll(lambda: count(session.screenshot(), BLACK) > count(cells, BLACK) + 20,
             "waiting for the arrows on the screen")
        if showing(a11y, app, APP_TITLE):
            fail("a message box came after the first Step")
    with step("Step 2 and the found message"):
        a11y.press(buttons["Step"])
        box = top_level(a11y, app, APP_TITLE)
        texts = [n.name for n in a11y.find(box, "label", showing=True)]
        if FOUND not in texts:
            fail(f"the box says {texts}, not {FOUND!r}")
        a11y.press(a11y.wait_found(box, "push button", "OK", "the box's OK button"))
        a11y.wait(lambda: not showing(a11y, app, APP_TITLE), "waiting for the box to close")
    with step("after the outcome"):
        a11y.wait(lambda: not a11y.has_state(buttons["Step"], "enabled"),
                  "waiting for Step to be disabled")
        poll(lambda: count(session.screenshot(), RED) == 0, "waiting for the blank display")
        if proc.poll() is not None:
            fail(f"the program ended with status {proc.returncode}")


def scenario_native(args, session):
    with contextlib.ExitStack() as stack:
        proc = session.program([args.program], args.data)
        stack.callback(stop, proc)
        drive(session, reader(session), proc, None)


def scenario_xwayland(args, session):
    with contextlib.ExitStack() as stack:
        proc = session.program([args.program], args.data)
        stack.callback(stop, proc)

        def on_x11():
            # The main window is an X client of XWayland's: the program chose xcb.
            found = subprocess.run(["xdotool", "search", "--name", f"^{MAIN_TITLE}$"],
                                   env=session.env, capture_output=True, text=True, timeout=WAIT)
            if not found.stdout.split():
                fail(f"the main window is not an X window on {session.env['DISPLAY']}")
        drive(session, reader(session), proc, on_x11)


def scenario_no_plugin(args, session):
    # Qt's platform plug-in folder, emptied for the program alone.
    platforms = args.qt_platforms
    probe = subprocess.run(["unshare", "--mount", "--map-root-user", "true"],
                           capture_output=True, text=True)
    if probe.returncode != 0:
        print(f"SKIP no-plugin: no private mount namespace here: {probe.stderr.strip()}")
        sys.exit(SKIP)
    proc = session.program(
        ["sh", "-c", f'mount -t tmpfs none "{platforms}" && exec "$0"', args.program],
        args.data, wrapper=["unshare", "--mount", "--map-root-user"])
    try:
        proc.wait(WAIT)
    except subprocess.TimeoutExpired:
        stop(proc)
        fail("the program did not end")
    proc.output.seek(0)
    out = proc.output.read()
    expected = (f"bm-visualizer: Qt has no platform plugin for X11 (display "
                f"\"{session.env['DISPLAY']}\") or Wayland (display \"{session.socket}\"); "
                "install the Debian package qt6-qpa-plugins or qt6-wayland\n")
    if proc.returncode != 1 or out != expected:
        fail(f"status {proc.returncode}, output {out!r}; expected 1 and {expected!r}")


def stop(proc):
    stop_process(proc)
    proc.output.close()


SCENARIOS = {"native": (scenario_native, False), "xwayland": (scenario_xwayland, True),
             "no-plugin": (scenario_no_plugin, True)}


def run(session, scenario, body):
    """Runs body(session) in the session, started and stopped around it; after a failure,
    prints the program's output and the session's log. Returns the exit status."""
    try:
        with session:
            try:
                body(session)
            except Failed:
                log = os.path.join(session.tmp, "program.log")
                print(f"  the program's output:\n{Session._read(log) or '(none)'}\n"
                      f"  the session's log:\n{session.session_log()}", file=sys.stderr)
                raise
    except Failed as failure:
        print(f"FAIL {scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"ok {scenario}")
    return 0


def in_system_python():
    """Runs the script again in Debian's own python3, which holds the accessibility bindings,
    unless this one has them."""
    system = "/usr/bin/python3"
    if (importlib.util.find_spec("pyatspi") is None and os.path.exists(system)
            and os.path.realpath(sys.executable) != os.path.realpath(system)):
        os.execv(system, [system] + sys.argv)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--qt-platforms", help="Qt's platform plug-in folder (for no-plugin)")
    parser.add_argument("scenario", choices=SCENARIOS)
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    args.program, args.data = os.path.abspath(args.program), os.path.abspath(args.data)
    body, xwayland = SCENARIOS[args.scenario]
    return run(Session(xwayland), args.scenario, lambda session: body(args, session))


if __name__ == "__main__":
    in_system_python()
    sys.exit(main())
