# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Orca, the screen reader, in a session of its own, and what it says.

Speech is the speech-dispatcher server started here, with one output module of its own: the
generic module, whose synthesiser is a shell command that writes each text it is given to a
file instead of making a sound. Orca runs with its debug log, whose "SPEECH OUTPUT" lines are
everything Orca says; the module's file is what reached the synthesiser, after
speech-dispatcher's own treatment of symbols. Both run in process groups of their own, with a
scratch HOME and runtime folder, and are stopped on exit with everything they started.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time

from atspi import _own_group, _stop_group
from xsession import WAIT, fail, poll

SYSTEM_PYTHON = "/usr/bin/python3"  # Orca's modules are the system Python's

# "07:57:12.121093 - SPEECH OUTPUT: 'Settings push button.'{'established': False}"; a key echo
# has a space before the voice, a voice other than the default its name, and a review line a
# list of voices.
_SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)? ?[\[{].*[\]}]\s*$")

# Orca is started as /usr/bin/orca starts it, with two changes. Its debug log is written line by
# line, so that it can be read while Orca runs (with --debug-file it is written in blocks).
# And Orca refuses to start while another Orca of the same user runs anywhere on the machine
# (pgrep -x orca); its session here is a private one, so that check is left out.
_LAUNCHER = (
    "import runpy, sys\n"
    "from orca import debug\n"
    "debug.debugLevel = debug.LEVEL_ALL\n"
    "debug.eventDebugLevel = debug.LEVEL_OFF\n"
    "debug.debugFile = open(sys.argv[1], 'w', buffering=1, encoding='utf-8')\n"
    "sys.argv = ['orca'] + sys.argv[2:]\n"
    "orca = runpy.run_path('/usr/bin/orca', run_name='orca_launcher')\n"
    "orca['main'].__globals__['otherOrcas'] = lambda: []\n"
    "sys.exit(orca['main']())\n")

_MODULE_CONF = """\
GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> {heard}"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "heard"
"""

_SPEECHD_CONF = """\
LogLevel 3
LogDir "{logs}"
AudioOutputMethod "libao"
AddModule "heard" "sd_generic" "heard.conf"
DefaultModule heard
DefaultLanguage "en"
SymbolsPreproc "char"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
"""


def spoken(text):
    """The texts of the SPEECH OUTPUT lines of an Orca debug log, in order."""
    said = []
    for line in text.splitlines():
        match = _SPEECH.search(line)
        if match:
            said.append(match.group(1))
    return said


class Orca:
    """Orca with its speech server, for the session in env (DISPLAY and the D-Bus session
    with its accessibility bus). said() is what Orca has said so far; mark() and
    said_since() follow it from one action to the next."""

    def __init__(self, env):
        self.base_env = env
        # Called while waiting: lets a test's own accessibility client answer the bus.
        self.idle = lambda: None

    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="bm-e2e-orca-")
        home = os.path.join(self.tmp, "home")
        runtime = os.path.join(self.tmp, "runtime")
        config = os.path.join(self.tmp, "speechd")
        for folder in (home, os.path.join(config, "modules"), os.path.join(self.tmp, "logs")):
            os.makedirs(folder)
        os.mkdir(runtime, 0o700)
        self.log = os.path.join(self.tmp, "orca-debug.log")
        self.heard_file = os.path.join(self.tmp, "heard.txt")
        # The module has nothing to play, but opens its sound output at start: libao's null
        # driver, so that no sound card or sound server is needed.
        with open(os.path.join(home, ".libao"), "w") as f:
            f.write("default_driver=null\n")
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write(_SPEECHD_CONF.format(logs=os.path.join(self.tmp, "logs")))
        with open(os.path.join(config, "modules", "heard.conf"), "w") as f:
            f.write(_MODULE_CONF.format(heard=self.heard_file))
        socket = os.path.join(runtime, "speechd.sock")
        self.env = dict(self.base_env, HOME=home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        SPEECHD_ADDRESS=f"unix_socket:{socket}",
                        # Orca's speech client must use the server started here and never
                        # start one of its own.
                        SPEECHD_CMD="/bin/false")
        self.output = open(os.path.join(self.tmp, "output.log"), "w+")
        self.speechd = self.orca = None
        try:
            self.speechd = subprocess.Popen(
                ["speech-dispatcher", "--run-single", "--timeout", "0",
                 "--communication-method", "unix_socket", "--socket-path", socket,
                 "--config-dir", config],
                env=self.env, stdin=subprocess.DEVNULL, stdout=self.output,
                stderr=subprocess.STDOUT, preexec_fn=_own_group)
            poll(lambda: self._running(self.speechd, "speech-dispatcher") and
                 os.path.exists(socket), "speech-dispatcher did not open its socket")
            self.orca = subprocess.Popen(
                [SYSTEM_PYTHON, "-c", _LAUNCHER, self.log,
                 "--user-prefs", os.path.join(home, "orca")],
                env=self.env, stdin=subprocess.DEVNULL, stdout=self.output,
                stderr=subprocess.STDOUT, preexec_fn=_own_group)
            self.wait_said(lambda t: t == "Screen reader on.", "Orca starting", 60)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for proc in (self.orca, self.speechd):
            if proc is not None:
                _stop_group(proc)
        self.output.close()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def _running(self, proc, what):
        if proc.poll() is not None:
            fail(f"{what} ended ({proc.returncode}): {self.tail()}")
        return True

    def tail(self):
        self.output.flush()
        self.output.seek(0)
        return self.output.read()[-3000:]

    def said(self):
        """Everything Orca has said, in order."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return spoken(f.read())
        except FileNotFoundError:
            return []

    def heard(self):
        """The texts that reached the synthesiser."""
        try:
            with open(self.heard_file, encoding="utf-8", errors="replace") as f:
                return [line for line in f.read().splitlines() if line]
        except FileNotFoundError:
            return []

    def mark(self):
        self.marked = len(self.said())
        return self.marked

    def said_since(self, mark=None):
        return self.said()[self.marked if mark is None else mark:]

    def wait_said(self, match, what, timeout=WAIT, mark=0):
        """The first text said since mark for which match(text) is true, once Orca says it."""
        def probe():
            self.idle()
            self._running(self.orca, "Orca")
            return next((t for t in self.said()[mark:] if match(t)), None)
        return poll(probe, f"waiting for Orca to say {what}", timeout, pause=0.1,
                    problem=lambda: f"it said {self.said()[mark:][-12:]}")

    def quiet(self, seconds=1.0):
        """Waits until Orca has said nothing new for the given time."""
        count, since = len(self.said()), time.monotonic()
        deadline = since + WAIT
        while time.monotonic() - since < seconds and time.monotonic() < deadline:
            self.idle()
            time.sleep(0.1)
            now = len(self.said())
            if now != count:
                count, since = now, time.monotonic()

