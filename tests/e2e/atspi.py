# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A private D-Bus session with an accessibility bus, and a screen reader's view of it.

SessionBus is a dbus-daemon of its own; AccessibilityBus the at-spi-bus-launcher on it, which
starts the accessibility bus (and through it the AT-SPI registry) and holds org.a11y.Status.
Both run in process groups of their own and are stopped on exit with everything they started.

Reader is what a screen reader sees through pyatspi: the tree of a program, its names, texts
and relations, and the events it sends. pyatspi talks to the accessibility bus of the session
it finds in the environment when first imported, so a process can follow one session only;
import_pyatspi() points it at this one.
"""

import os
import shutil
import signal
import subprocess
import time
import warnings

from xsession import WAIT, die_with_parent, fail, poll, read_line

_LAUNCHER_PLACES = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")


def _own_group():
    os.setsid()
    die_with_parent()


def _stop_group(proc):
    """Ends the process and everything it started in its group."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            break
        try:
            proc.wait(3)
            # The group may outlive its leader (the buses the launcher started).
            os.killpg(proc.pid, 0)
        except subprocess.TimeoutExpired:
            continue
        except ProcessLookupError:
            break
        time.sleep(0.2)
    if proc.poll() is None:
        proc.kill()
        proc.wait()


class SessionBus:
    """A dbus-daemon of its own; env is the environment that points at it. It listens on
    address when given (else where dbus-daemon chooses) and writes its messages to log (else
    nowhere)."""

    def __init__(self, env, address=None, log=None):
        self.base_env, self.listen, self.log = env, address, log

    def __enter__(self):
        read_end, write_end = os.pipe()
        output = self.log or subprocess.DEVNULL
        listen = [f"--address={self.listen}"] if self.listen else []
        try:
            self.proc = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile", *listen,
                 f"--print-address={write_end}"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=output,
                stderr=output, preexec_fn=_own_group, env=self.base_env)
        except OSError as error:
            os.close(read_end)
            fail(f"cannot start dbus-daemon: {error}")
        finally:
            os.close(write_end)
        address = read_line(read_end)
        if not address.strip():
            _stop_group(self.proc)
            fail("dbus-daemon gave no address")
        self.address = address.decode().strip()
        self.env = dict(self.base_env, DBUS_SESSION_BUS_ADDRESS=self.address)
        for name in ("AT_SPI_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
            self.env.pop(name, None)
        return self

    def __exit__(self, *exc):
        _stop_group(self.proc)
        return False

    def send(self, *args, check=True):
        done = subprocess.run(["dbus-send", "--session", "--print-reply", *args], env=self.env,
                              capture_output=True, text=True, timeout=WAIT)
        if check and done.returncode != 0:
            fail(f"dbus-send {' '.join(args)}: {done.stderr.strip()}")
        return done

    def has_owner(self, name):
        out = self.send("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                        "org.freedesktop.DBus.NameHasOwner", f"string:{name}").stdout
        return "boolean true" in out


class AccessibilityBus:
    """at-spi-bus-launcher on the session, with the status switches given; stopped on exit
    with the accessibility bus and the registry it started."""

    def __init__(self, session, enabled, screen_reader=False):
        self.session, self.enabled, self.screen_reader = session, enabled, screen_reader

    def __enter__(self):
        launcher = shutil.which("at-spi-bus-launcher") or next(
            (p for p in _LAUNCHER_PLACES if os.access(p, os.X_OK)), None)
        if not launcher:
            fail("at-spi-bus-launcher is not installed (package at-spi2-core)")
        self.proc = subprocess.Popen(
            [launcher, "--launch-immediately", f"--a11y={int(self.enabled)}",
             f"--screen-reader={int(self.screen_reader)}"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_own_group, env=self.session.env)

        def taken():
            if self.proc.poll() is not None:
                fail(f"at-spi-bus-launcher ended ({self.proc.returncode}) before it took "
                     "org.a11y.Bus")
            return self.session.has_owner("org.a11y.Bus")

        try:
            poll(taken, "at-spi-bus-launcher did not take org.a11y.Bus")
        except BaseException:
            _stop_group(self.proc)
            raise
        return self

    def __exit__(self, *exc):
        _stop_group(self.proc)
        return False

    def switch(self, prop, value):
        """Sets org.a11y.Status IsEnabled or ScreenReaderEnabled, as a screen reader does when
        it starts."""
        self.session.send("--dest=org.a11y.Bus", "/org/a11y/bus",
                          "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                          f"string:{prop}", f"variant:boolean:{'true' if value else 'false'}")

    def status(self, prop):
        out = self.session.send("--dest=org.a11y.Bus", "/org/a11y/bus",
                                "org.freedesktop.DBus.Properties.Get", "string:org.a11y.Status",
                                f"string:{prop}").stdout
        return "boolean true" in out


_pyatspi = None


def import_pyatspi(env):
    """pyatspi, talking to the accessibility bus of the session in env. Without DISPLAY in
    env it asks the session bus for the accessibility bus, not an X server."""
    global _pyatspi
    if _pyatspi is None:
        for name in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XDG_RUNTIME_DIR"):
            if name in env:
                os.environ[name] = env[name]
            else:
                os.environ.pop(name, None)
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        try:
            import pyatspi
        except ImportError as error:
            fail(f"cannot import pyatspi (package python3-pyatspi) with this Python: {error}")
        _pyatspi = pyatspi
    return _pyatspi


class Reader:
    """A screen reader's view: the accessible tree and the events, through pyatspi."""

    EVENTS = ("object:property-change:accessible-description",
              "object:property-change:accessible-name",
              "object:state-changed:focused",
              "object:text-changed")

    def __init__(self, env, events=EVENTS):
        """events: the kinds of event to keep (none: the tree alone is read)."""
        self.atspi = import_pyatspi(env)
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.events, self.kinds = [], tuple(events)
        if self.kinds:
            self.atspi.Registry.registerEventListener(self._heard, *self.kinds)

    def close(self):
        if self.kinds:
            self.atspi.Registry.deregisterEventListener(self._heard, *self.kinds)

    def _heard(self, event):
        """Keeps (type, source name, source role, detail1, data). For a description change the
        data is the source's description as read now: Qt 6.4 sends the object itself as the
        event's data, not the new text."""
        try:
            source_name, role = event.source.name, event.source.getRoleName()
            data = event.any_data
            if event.type.endswith("accessible-description"):
                data = event.source.description
            elif event.type.endswith("accessible-name"):
                data = event.source.name
        except Exception:  # the object may have gone
            source_name, role, data = "?", "?", None
        self.events.append((event.type, source_name, role, event.detail1, data))

    def pump(self, seconds=0.0):
        """Lets events in: for the given time, or until nothing is pending."""
        end = time.monotonic() + seconds
        while True:
            while self.context.pending():
                self.context.iteration(False)
            if time.monotonic() >= end:
                return
            time.sleep(0.02)

    def wait(self, probe, what, timeout=WAIT):
        """Calls probe() until it returns a value other than None, pumping events between."""
        def pumped():
            self.pump()
            return probe()

        return poll(pumped, what, timeout)

    def wait_found(self, root, role, name, what, timeout=WAIT):
        """The first showing object below root of that role and name, once there is one."""
        return self.wait(lambda: next(iter(self.find(root, role, name, True)), None),
                         f"waiting for {what}", timeout)

    def wait_hidden(self, node, what, timeout=WAIT):
        """Until the object no longer shows (a window closed)."""
        self.wait(lambda: not self.has_state(node, "showing"), f"waiting for {what} to close",
                  timeout)

    def take_events(self):
        self.pump()
        events, self.events = self.events, []
        return events

    # The tree.

    def application(self, name):
        for app in self.atspi.Registry.getDesktop(0):
            try:
                if app is not None and app.name == name:
                    return app
            except Exception:
                continue
        return None

    def wait_application(self, name, timeout=WAIT):
        return self.wait(lambda: self.application(name),
                         f"waiting for the program {name!r} on the accessibility bus", timeout)

    @staticmethod
    def walk(node):
        yield node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from Reader.walk(child)

    def find(self, root, role=None, name=None, showing=None):
        """The objects below root (root too) of that role name and accessible name."""
        found = []
        for node in self.walk(root):
            try:
                if role is not None and node.getRoleName() != role:
                    continue
                if name is not None and node.name != name:
                    continue
                if showing is not None and self.has_state(node, "showing") != showing:
                    continue
            except Exception:
                continue
            found.append(node)
        return found

    def one(self, root, role=None, name=None, showing=True):
        found = self.find(root, role, name, showing)
        if len(found) != 1:
            fail(f"{len(found)} objects of role {role!r} named {name!r}, expected one")
        return found[0]

    def has_state(self, node, state):
        return getattr(self.atspi, "STATE_" + state.upper().replace("-", "_")) in \
            node.getState().getStates()

    def focused(self, root):
        found = [n for n in self.walk(root) if self.has_state(n, "focused")]
        return found[0] if found else None

    def press(self, node):
        """Does the object's Press action, as a click on it would."""
        with warnings.catch_warnings():  # its successor is not in Debian 12's libatspi
            warnings.simplefilter("ignore", DeprecationWarning)
            names = [node.get_action_name(i) for i in range(node.get_n_actions())]
        if "Press" not in names:
            fail(f"{node.getRoleName()} {node.name!r} has no Press action: {names}")
        node.do_action(names.index("Press"))

    def text(self, node):
        try:
            text = node.queryText()
        except NotImplementedError:
            return None
        return text.getText(0, -1)

    def relations(self, node):
        """{relation name: [target names]}"""
        result = {}
        for relation in node.getRelationSet():
            kind = relation.getRelationType().value_nick
            result.setdefault(kind, []).extend(
                relation.getTarget(i).name for i in range(relation.getNTargets()))
        return result

    def dump(self, root):
        """The tree below root, one object a line, for a failure report."""
        lines = []

        def visit(node, depth):
            try:
                states = [s.value_nick for s in node.getState().getStates()
                          if s.value_nick in ("focused", "sensitive", "showing")]
                line = f"{'  ' * depth}{node.getRoleName()} {node.name!r}"
                if node.description:
                    line += f" description={node.description!r}"
                text = self.text(node)
                if text:
                    line += f" text={text!r}"
                relations = self.relations(node)
                if relations:
                    line += f" relations={relations}"
                lines.append(f"{line} {states}")
                for i in range(node.childCount):
                    child = node.getChildAtIndex(i)
                    if child is not None:
                        visit(child, depth + 1)
            except Exception as error:
                lines.append(f"{'  ' * depth}(gone: {error})")

        visit(root, 0)
        return "\n".join(lines)
