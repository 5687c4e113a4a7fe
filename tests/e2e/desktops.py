#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""bm-visualizer under the compositors of GNOME, KDE and weston, each headless, with XWayland
and title bars, the program on xcb through XWayland as a desktop starts it.

  desktops.py --program build/bin/bm-visualizer --data data SCENARIO

  gnome   gnome-shell: the frames of the main window, the "Empty substring!" box and the About
          box centred in the work area, title bar included, and the Settings dialog's frame
          at (231, 211); the About box blended at 200/255 over the green button bar and over
          the grey panel
  kwin    the same under kwin_wayland with Breeze's title bars
  weston  weston: the About box blended the same way over the green button bar (weston places
          windows by its own rules, so the box is found by its colour)

Where each window is comes from XWayland (its client area) and from the window manager
(_NET_FRAME_EXTENTS, _NET_WORKAREA); what the About box shows, from the compositor's own
screenshot. The program is driven through the accessibility bus and with keys, which reach
XWayland windows under every compositor here (xdotool's clicks do not under gnome-shell).

Each run is the session of tests/e2e/wayland.py with another compositor: a private
XDG_RUNTIME_DIR and session bus (and, for gnome-shell, a private system bus), and the
compositor's configuration in the scratch folder. XWayland needs a /tmp/.X11-unix that is
everyone's to write, which the machine's need not be: the test runs in a mount namespace of its
own with a private one (root, or user namespaces, are needed; without, it is skipped with
status 77). At the end everything it started is stopped, and any process still carrying its
XDG_RUNTIME_DIR is killed; one that outlives that fails the test.
"""

import argparse
import contextlib
import glob
import os
import re
import shutil
import signal
import subprocess
import sys

from atspi import SessionBus
from visualizer import APP_TITLE, GREEN, MAIN_TITLE
from wayland import SKIP, Session, in_system_python, reader, run, stop, top_level
from xsession import WAIT, Screen, fail, poll, run_tool, step

WIDTH, HEIGHT = 1280, 1024
ALPHA = 200 / 255  # the About box's opacity
X11_SOCKETS = "/tmp/.X11-unix"
NAMESPACE_MARK = "BM_DESKTOPS_OWN_MOUNTS"


class Desktop(Session):
    """A headless compositor with XWayland: gnome-shell, kwin_wayland or weston."""

    def __init__(self, kind):
        super().__init__(xwayland=True)
        self.kind = kind

    def start_compositor(self):
        for name in ("config", "data", "cache"):
            folder = os.path.join(self.tmp, name)
            os.makedirs(folder, exist_ok=True)
            self.env[f"XDG_{name.upper()}_HOME"] = folder
        if self.kind == "weston":
            return super().start_compositor()
        env = dict(self.env)
        if self.kind == "gnome":
            # gnome-shell wants a system bus; one of its own serves. A session mode of ours
            # starts it on the desktop instead of in the overview, with no notifications.
            system = self.buses.enter_context(SessionBus(
                self.env, address=f"unix:path={self.runtime}/system-bus", log=self.log))
            env["DBUS_SYSTEM_BUS_ADDRESS"] = system.address
            modes = os.path.join(self.tmp, "share", "gnome-shell", "modes")
            os.makedirs(modes)
            with open(os.path.join(modes, "bm-test.json"), "w") as f:
                f.write('{"parentMode": "user", "hasOverview": false,'
                        ' "hasNotifications": false}\n')
            env["XDG_DATA_DIRS"] = os.path.join(self.tmp, "share") + ":/usr/local/share:/usr/share"
            command = ["gnome-shell", "--wayland", "--headless", "--mode=bm-test",
                       f"--virtual-monitor={WIDTH}x{HEIGHT}", f"--wayland-display={self.socket}"]
        else:
            # A container may refuse the file capability of kwin_wayland; a copy has none, and
            # kwin runs without it. Its screenshots are open to the test.
            kwin = os.path.join(self.tmp, "kwin_wayland")
            shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", kwin)
            env["KWIN_SCREENSHOT_NO_PERMISSION_CHECKS"] = "1"
            command = [kwin, "--virtual", "--xwayland", f"--socket={self.socket}",
                       f"--width={WIDTH}", f"--height={HEIGHT}"]
        return self._start(command, env=env, stdout=self.log, stderr=self.log)

    def x_display(self):
        if self.kind == "weston":
            return super().x_display()
        # The only X server on this namespace's private /tmp/.X11-unix is the compositor's.
        number = poll(lambda: [n[1:] for n in os.listdir(X11_SOCKETS) if re.fullmatch(r"X\d+", n)]
                      or None, "waiting for XWayland's socket")[0]
        if self.kind == "gnome":
            self.env["XAUTHORITY"] = poll(
                lambda: next(iter(glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*"))),
                             None), "waiting for XWayland's authority file")
        display = f":{number}"
        env = dict(self.env, DISPLAY=display)
        poll(lambda: "window id" in self.tool(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env),
             "waiting for the window manager", timeout=30)
        if self.kind == "gnome":
            # Up once its top bar is there, which windows stay clear of.
            poll(lambda: re.search(r"= \d+, [1-9]", self.tool(["xprop", "-root", "_NET_WORKAREA"],
                                                               env)),
                 "waiting for gnome-shell's top bar", timeout=30)
        return display

    def tool(self, command, env=None, check=False):
        return run_tool(command, env or self.env, check)

    def screenshot(self):
        """The whole output as the compositor composed it."""
        if self.kind == "kwin":
            return self._kwin_screenshot()
        folder = os.path.join(self.tmp, "shot")
        shutil.rmtree(folder, ignore_errors=True)
        os.mkdir(folder)
        if self.kind == "gnome":
            path = os.path.join(folder, "screen.png")
            connection = self._bus()
            # gnome-shell takes screenshots for a few well-known callers.
            connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "RequestName",
                                 self.GLib.Variant("(su)", ("org.gnome.Screenshot", 4)),
                                 None, 0, -1, None)
            done, _ = connection.call_sync(
                "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                "org.gnome.Shell.Screenshot", "Screenshot",
                self.GLib.Variant("(bbs)", (False, False, path)), None, 0, int(WAIT * 1000),
                None).unpack()
            if not done:
                fail("gnome-shell took no screenshot")
        else:
            done = subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env,
                                  capture_output=True, text=True, timeout=WAIT)
            shots = glob.glob(os.path.join(folder, "*.png"))
            if done.returncode != 0 or not shots:
                fail(f"weston-screenshooter failed ({done.returncode}): {done.stderr.strip()}")
            path = shots[0]
        data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                              timeout=WAIT, check=True).stdout
        if len(data) != WIDTH * HEIGHT * 3:
            fail(f"the screenshot has {len(data)} bytes, not {WIDTH * HEIGHT * 3}")
        return Screen(data, WIDTH, HEIGHT)

    def _bus(self):
        if not getattr(self, "connection", None):
            from gi.repository import Gio, GLib
            self.Gio, self.GLib = Gio, GLib
            self.connection = Gio.DBusConnection.new_for_address_sync(
                self.env["DBUS_SESSION_BUS_ADDRESS"],
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        return self.connection

    def _kwin_screenshot(self):
        connection = self._bus()
        read_end, write_end = os.pipe()
        fds = self.Gio.UnixFDList.new()
        fds.append(write_end)
        os.close(write_end)
        try:
            result, _ = connection.call_with_unix_fd_list_sync(
                "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
                "CaptureArea", self.GLib.Variant("(iiuua{sv}h)", (0, 0, WIDTH, HEIGHT, {}, 0)),
                None, 0, int(WAIT * 1000), fds, None)
            fds = None  # its copy of the pipe's end closed, the pipe ends when kwin's does
            data = bytearray()
            while chunk := os.read(read_end, 1 << 20):
                data += chunk
        finally:
            os.close(read_end)
        info = result.unpack()[0]
        # Format 6 is QImage's premultiplied ARGB32: B, G, R, A bytes; opaque here.
        if (info.get("format"), info.get("width"), info.get("stride")) != (6, WIDTH, WIDTH * 4) \
                or len(data) != WIDTH * HEIGHT * 4:
            fail(f"kwin's screenshot is {info} with {len(data)} bytes")
        rgb = bytearray(WIDTH * HEIGHT * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        return Screen(bytes(rgb), WIDTH, HEIGHT)

    # Windows as XWayland and the window manager tell them.

    def window(self, title):
        return int(poll(lambda: self.tool(["xdotool", "search", "--onlyvisible", "--name",
                                           f"^{re.escape(title)}$"]).split() or None,
                        f"waiting for the window {title!r} on XWayland")[0])

    def frame(self, window):
        """The window's frame (x, y, width, height) and the frame's margins (left, right, top,
        bottom), from its client area and the window manager's _NET_FRAME_EXTENTS."""
        info = self.tool(["xwininfo", "-id", str(window)])
        values = {k: int(v) for k, v in re.findall(
            r"(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)", info)}
        if len(values) != 4:
            fail(f"window {window} has gone")
        extents = self.tool(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"])
        left, right, top, bottom = (
            [int(n) for n in extents.split("=", 1)[1].split(",")] if "=" in extents
            else [0, 0, 0, 0])
        return ((values["Absolute upper-left X"] - left, values["Absolute upper-left Y"] - top,
                 values["Width"] + left + right, values["Height"] + top + bottom),
                (left, right, top, bottom))

    def client(self, window):
        (x, y, w, h), (left, right, top, bottom) = self.frame(window)
        return x + left, y + top, w - left - right, h - top - bottom

    def work_area(self):
        """Where the window manager lets windows go (the screen, less gnome-shell's top bar)."""
        out = self.tool(["xprop", "-root", "_NET_WORKAREA"])
        if "=" not in out:
            return 0, 0, WIDTH, HEIGHT
        return tuple(int(n) for n in out.split("=", 1)[1].split(",")[:4])

    def activate(self, window):
        self.tool(["xdotool", "windowactivate", str(window)])
        poll(lambda: self.tool(["xdotool", "getactivewindow"]).strip() == str(window),
             f"waiting for window {window} to become active")

    def key(self, *keys):
        self.tool(["xdotool", "key", *keys], check=True)


def centred_problem(frame, area):
    """None when the frame is centred in the area to a pixel, else what is wrong."""
    (x, y, w, h), (ax, ay, aw, ah) = frame, area
    want = (ax + (aw - w) // 2, ay + (ah - h) // 2)
    if abs(x - want[0]) > 1 or abs(y - want[1]) > 1:
        return f"the frame, {w} x {h}, is at ({x}, {y}); centred in {area} it is at {want}"
    return None


def expect_frame(desktop, window, what, problem):
    """Waits for the frame of the window to be where problem(frame) finds nothing wrong."""
    seen = []

    def probe():
        seen[:] = [desktop.frame(window)]
        return problem(seen[0][0]) is None

    with step(f"the frame of {what}"):
        poll(probe, f"looking at {what}", timeout=5,
             problem=lambda: f"{problem(seen[0][0])} (frame margins {seen[0][1]})")
        print(f"  {desktop.kind}: {what}: frame {seen[0][0]}, margins {seen[0][1]}")


def blend(front, back, alpha):
    return tuple(round(alpha * f + (1 - alpha) * b) for f, b in zip(front, back))


def button_bar(shot):
    """The top-left corner of the first run of 200 green pixels on the screen, or None."""
    at = shot.data.find(bytes(GREEN) * 200)
    while at >= 0 and at % 3:
        at = shot.data.find(bytes(GREEN) * 200, at + 1)
    return None if at < 0 else (at // 3 % shot.width, at // 3 // shot.width)


def shown(desktop):
    """A screenshot once it shows the main window's button bar."""
    return poll(lambda: (lambda shot: shot if button_bar(shot) else None)(desktop.screenshot()),
                "waiting for the main window's button bar on the screen")


def blended_anywhere(desktop, before):
    """For a compositor that places windows elsewhere than XWayland says (weston): the About
    box shows its face blended at 200/255 over the green button bar somewhere, in hundreds of
    pixels, as nothing did before it opened."""
    x, y = button_bar(before)
    face = before.pixel(x, y + 80)  # the panel below the button bar: the face colour
    want = blend(face, GREEN, ALPHA)
    near = [bytes(c + d for c, d in zip(want, (dr, dg, db)))
            for dr in (-1, 0, 1) for dg in (-1, 0, 1) for db in (-1, 0, 1)]

    def count(shot):
        return sum(shot.data.count(pattern) for pattern in near)
    if count(before) > 50:
        fail(f"{count(before)} pixels of the blended colour {want} before the box opened")
    seen = []
    poll(lambda: seen.append(count(desktop.screenshot())) or seen[-1] >= 500,
         "sampling the About box", timeout=8,
         problem=lambda: f"{seen[-1]} pixels show the face {face} blended at 200/255 over the "
                         f"green, {want}")
    print(f"  {desktop.kind}: {seen[-1]} pixels show the About box's face {face} blended at "
          f"200/255 over the green: {want}")


def about_blends(desktop, before, about, main):
    """The About box's plain margin, column 8 of its client area, over the button bar's green
    and over the panel's grey as the screenshot before it opened showed them: the box's face
    colour blended at 200/255 over each, within a step of rounding."""
    ax, ay, aw, ah = desktop.client(about)
    mx, my, mw, mh = desktop.client(main)
    column = ax + 8
    face = before.pixel(mx + 4, my + mh - 4)  # the main window's panel: the face colour
    rows = {"green": [], "grey": []}
    for y in range(ay + 3, ay + ah - 3):
        behind = before.pixel(column, y)
        if behind == GREEN:
            rows["green"].append(y)
        elif behind == face:
            rows["grey"].append(y)
    if len(rows["green"]) < 10 or len(rows["grey"]) < 10:
        fail(f"the About box at {ax, ay, aw, ah} does not lie over both the button bar and the "
             f"panel of the main window at {mx, my, mw, mh}: rows {rows}")

    def problems(screen):
        found = []
        for label, colour in (("green", GREEN), ("grey", face)):
            want = blend(face, colour, ALPHA)
            wrong = [(y, screen.pixel(column, y)) for y in rows[label]
                     if max(abs(a - b) for a, b in zip(screen.pixel(column, y), want)) > 2]
            if wrong:
                found.append(f"over the {label} ({colour}) the box shows {wrong[0][1]} at "
                             f"{column, wrong[0][0]} ({len(wrong)} of {len(rows[label])} rows), "
                             f"not {want}")
        return found

    shot = []

    def probe():
        shot[:] = [desktop.screenshot()]
        return not problems(shot[0])

    poll(probe, "sampling the About box", timeout=8, problem=lambda: "; ".join(problems(shot[0])))
    seen = shot[0].pixel(column, rows["green"][len(rows["green"]) // 2])
    alphas = [(s - g) / (f - g) for s, f, g in zip(seen, face, GREEN) if f != g]
    print(f"  {desktop.kind}: the About box over the green shows {seen}: opacity "
          f"{sum(alphas) / len(alphas) * 255:.1f}/255; over the grey {face}")


def press_without_reply(a11y, node):
    """Does the Press action of a menu item that opens a modal box, whose answer Qt sends only
    once the box has closed: the call is given up after half a second."""
    from gi.repository import Atspi
    Atspi.set_timeout(500, 500)
    try:
        a11y.press(node)
    except Exception as error:  # the call's time-out, as expected
        if "reply" not in str(error):
            raise
    finally:
        Atspi.set_timeout(800, 15000)  # libatspi's own


def settings_and_box(desktop, a11y, app, buttons, area):
    """The Settings dialog at its place, the "Empty substring!" box centred, then two lines
    accepted."""
    with step("Settings, an empty input line, Accept"):
        a11y.press(buttons["Settings"])
        dialog = top_level(a11y, app, "Settings")
        expect_frame(desktop, desktop.window("Settings"), "the Settings dialog",
                     lambda f: None if f[:2] == (231, 211)
                     else f"the frame is at {f[:2]}, not (231, 211)")
        edits = a11y.find(dialog, "text", showing=True)
        if len(edits) != 2:
            fail(f"the Settings dialog shows {len(edits)} line edits, not 2")
        a11y.wait(lambda: a11y.text(edits[0]) or None, "waiting for the phrase")
        edits[0].set_text_contents("")
        a11y.press(a11y.wait_found(dialog, "push button", "Accept", "the Accept button"))
        box = top_level(a11y, app, APP_TITLE)
        expect_frame(desktop, desktop.window(APP_TITLE), '"Empty substring!"',
                     lambda f: centred_problem(f, area))
        a11y.press(a11y.wait_found(box, "push button", "OK", "the box's OK button"))
        a11y.wait_hidden(box, "the box")
    with step("two lines accepted"):
        for edit in edits:
            edit.set_text_contents("c")
        a11y.press(a11y.wait_found(dialog, "push button", "Accept", "the Accept button"))
        a11y.wait_hidden(dialog, "the Settings dialog")
        a11y.wait(lambda: a11y.has_state(buttons["Step"], "enabled") or None,
                  "waiting for Accept to enable Step")


def drive(desktop, args):
    with contextlib.ExitStack() as stack:
        proc = desktop.program([args.program], args.data)
        stack.callback(stop, proc)
        a11y = reader(desktop)
        with step("the main window"):
            app = a11y.wait_application(os.path.basename(args.program))
            main_frame = top_level(a11y, app, MAIN_TITLE)
            buttons = {n: a11y.wait_found(main_frame, "push button", n, f"the {n} button")
                       for n in ("Step", "Settings")}
            a11y.wait(lambda: not a11y.has_state(buttons["Step"], "enabled") or None,
                      "waiting for the start-up reset to disable Step")
            main = desktop.window(MAIN_TITLE)
        area = desktop.work_area()
        # weston places windows by its own rules; and weston 10's XWayland drops the program's
        # connection when a message box opens over the Settings dialog.
        placed = desktop.kind != "weston"
        if placed:
            expect_frame(desktop, main, "the main window", lambda f: centred_problem(f, area))
            settings_and_box(desktop, a11y, app, buttons, area)

        with step("Help > About..."):
            before = shown(desktop)
            if placed:
                desktop.activate(main)
                desktop.key("alt+h")
                a11y.wait_found(app, "menu item", "About...", "the Help menu open")
                desktop.key("Down", "Return")
            else:
                # Headless weston gives no window the keyboard: the menu item's action.
                press_without_reply(a11y, a11y.wait(
                    lambda: next(iter(a11y.find(app, "menu item", "About...")), None),
                    "waiting for the menu item About..."))
            about_box = top_level(a11y, app, "About")
            about = desktop.window("About")
        if placed:
            expect_frame(desktop, about, "the About box", lambda f: centred_problem(f, area))
        with step("the About box is translucent"):
            if placed:
                about_blends(desktop, before, about, main)
            else:
                blended_anywhere(desktop, before)
        if placed:
            with step("Escape closes the About box"):
                desktop.key("Escape")
                a11y.wait_hidden(about_box, "the About box")
        if proc.poll() is not None:
            fail(f"the program ended with status {proc.returncode}")


def own_mounts():
    """Re-runs this script in a mount namespace of its own, with a private /tmp/.X11-unix
    that everyone may write; returns once it runs there. Exits with the skip status where no
    such namespace can be had."""
    if os.environ.pop(NAMESPACE_MARK, None) == "in":
        if os.path.isdir(X11_SOCKETS):
            done = subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "bm-x11",
                                   X11_SOCKETS], capture_output=True, text=True)
            if done.returncode != 0:
                print(f"SKIP: cannot mount a private {X11_SOCKETS}: {done.stderr.strip()}")
                sys.exit(SKIP)
        return
    command = ["unshare", "--mount", "--propagation", "private"]
    if os.geteuid() != 0:
        command.append("--map-root-user")
    probe = subprocess.run(command + ["true"], capture_output=True, text=True)
    if probe.returncode != 0:
        print(f"SKIP: no private mount namespace here: {probe.stderr.strip()}")
        sys.exit(SKIP)
    os.environ[NAMESPACE_MARK] = "in"
    os.execvp(command[0], command + [sys.executable] + sys.argv)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("scenario", choices=("gnome", "kwin", "weston"))
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    args.program, args.data = os.path.abspath(args.program), os.path.abspath(args.data)
    own_mounts()
    return run(Desktop(args.scenario), args.scenario, lambda desktop: drive(desktop, args))


if __name__ == "__main__":
    in_system_python()
    sys.exit(main())
