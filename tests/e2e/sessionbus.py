#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program and the D-Bus session bus: on an X display without a session bus it starts
none (libdbus would start one with dbus-launch --autolaunch, which outlives the program and its
X server); with only the user bus socket in XDG_RUNTIME_DIR it still joins the accessibility
bus, so that a screen reader started later finds it.

  sessionbus.py --program build/bin/bm-visualizer --data data SCENARIO

The driver is the child subreaper of everything it starts: a daemon that leaves the program's
process tree comes to it, is reported and ended. HOME is a scratch folder, where dbus-launch
would keep the address of the bus it started.
"""

import ctypes
import os
import signal
import shutil
import sys
import tempfile
import time

from visualizer import MAIN_TITLE, data_files, name
from xsession import Desktop, Program, fail, run_driver, step

PR_SET_CHILD_SUBREAPER = 36
BUS_PROGRAMS = ("dbus-daemon", "dbus-launch")


def processes():
    """{pid: (command name, parent pid)} of every process that can be seen."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        table[int(entry)] = (stat[stat.index("(") + 1:stat.rindex(")")],
                             int(stat[stat.rindex(")") + 2:].split()[1]))
    return table


def children():
    """(pid, command name) of this process's children, those that came to it included."""
    return [(pid, command) for pid, (command, parent) in processes().items()
            if parent == os.getpid()]


def descendants(pid):
    """(pid, command name) of every process below pid."""
    table = processes()
    below, frontier = [], [pid]
    while frontier:
        parent = frontier.pop()
        for child, (command, ppid) in table.items():
            if ppid == parent:
                below.append((child, command))
                frontier.append(child)
    return below


def end_strays(known):
    """Ends the children that came to this process other than the known ones; returns them."""
    strays = [(pid, command) for pid, command in children() if pid not in known]
    for pid, _ in strays:
        try:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
    return strays


def scenario_no_bus(args, home):
    """No DBUS_SESSION_BUS_ADDRESS and no user bus socket: the program comes up, works, and
    no D-Bus daemon is started, neither while it runs nor after it ends."""
    with Desktop() as desktop:
        desktop.env = dict(desktop.env, HOME=home)
        for variable in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                         "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
            desktop.env.pop(variable, None)
        known = {pid for pid, _ in children()}
        strays = []
        try:
            with Program(desktop, [args.program], data_files(args.data)) as program:
                with step("the program on a display without a session bus"):
                    desktop.wait_window(name(MAIN_TITLE), "the main window")
                    # Qt asks for the bus while it shows the window and at its first events.
                    time.sleep(1.5)
                    below = [p for p in descendants(program.proc.pid) if p[1] in BUS_PROGRAMS]
                    if below:
                        fail(f"the program started {below}")
                    program.check_running()
            strays = end_strays(known)
        finally:
            strays += end_strays(known)
        with step("after the program"):
            if strays:
                fail(f"left running after the program: {strays}")
            if os.path.exists(os.path.join(home, ".dbus")):
                fail(f"a session bus was started for the display: {os.listdir(home)}")


def scenario_user_bus(args, home):
    """Only the user bus socket, XDG_RUNTIME_DIR/bus, as systemd's user session has it: the
    program joins the accessibility bus there, and a screen reader switched on after it
    started finds it."""
    from atspi import AccessibilityBus, Reader, SessionBus
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    with Desktop() as desktop, \
            SessionBus(desktop.env, address=f"unix:path={runtime}/bus") as bus, \
            AccessibilityBus(bus, False) as a11y:
        reader = Reader(bus.env, events=())
        desktop.env = dict(desktop.env, HOME=home)
        for variable in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                         "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
            desktop.env.pop(variable, None)
        with Program(desktop, [args.program], data_files(args.data), runtime=runtime):
            with step("the program starts with the screen reader off"):
                desktop.wait_window(name(MAIN_TITLE), "the main window")
            with step("a screen reader turns ScreenReaderEnabled on"):
                a11y.switch("ScreenReaderEnabled", True)
                app = reader.wait_application("bm-visualizer")
                reader.one(reader.one(app, "frame", MAIN_TITLE), "push button", "Settings")
        reader.close()


SCENARIOS = {"no-bus": scenario_no_bus, "user-bus-socket": scenario_user_bus}


def run(args, scenario):
    home = tempfile.mkdtemp(prefix="bm-e2e-home-")
    try:
        SCENARIOS[scenario](args, home)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return True


def main():
    if ctypes.CDLL(None).prctl(PR_SET_CHILD_SUBREAPER, 1) != 0:
        print("cannot become the subreaper of the program's processes", file=sys.stderr)
        return 1
    return run_driver(__doc__, SCENARIOS, run)


if __name__ == "__main__":
    sys.exit(main())
