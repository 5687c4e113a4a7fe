# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A real browser for the browser edition's tests and benchmark: Debian's Chromium, headless,
driven through chromium-driver with Selenium; a local web server for the page's folder; and
the pictures the page shows, read back as pixels.

Everything started here is stopped again when its `with` block ends, also after a failure:
the server and the driver run in process groups of their own, which are killed, and any
browser process left with this run's profile folder is killed by its process id.
"""

import base64
import contextlib
import json
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
CONVERT = "/usr/bin/convert"  # ImageMagick's
WAIT = 20  # seconds for anything the page should do at once


class Failed(Exception):
    pass


def fail(message):
    raise Failed(message)


def poll(probe, what, timeout=WAIT, interval=0.02):
    """Calls probe until it returns something true, and returns that; fails after timeout."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = probe()
        if last:
            return last
        if time.monotonic() > deadline:
            fail(f"timed out waiting for {what}")
        time.sleep(interval)


# ---- PNG pictures ---------------------------------------------------------------------------

class Picture:
    """An RGB picture: width, height and the pixels as (r, g, b) rows."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def crop(self, left, top, width, height):
        rows = bytearray()
        for y in range(top, top + height):
            i = 3 * (y * self.width + left)
            rows += self.rgb[i:i + 3 * width]
        return Picture(width, height, bytes(rows))

    def differences(self, other, most=5):
        """Where two pictures of one size differ: up to most (x, y, mine, other)."""
        if (self.width, self.height) != (other.width, other.height):
            return [f"sizes {self.width} x {self.height} and {other.width} x {other.height}"]
        found = []
        if self.rgb == other.rgb:
            return found
        for y in range(self.height):
            a = self.rgb[3 * y * self.width:3 * (y + 1) * self.width]
            b = other.rgb[3 * y * self.width:3 * (y + 1) * self.width]
            if a == b:
                continue
            for x in range(self.width):
                if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3]:
                    found.append((x, y, tuple(a[3 * x:3 * x + 3]), tuple(b[3 * x:3 * x + 3])))
                    if len(found) >= most:
                        return found
        return found


def read_png(data):
    """The pixels of a PNG, alpha dropped, decoded by ImageMagick."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        fail("not a PNG")
    width, height = struct.unpack(">II", data[16:24])
    done = subprocess.run([CONVERT, "png:-", "-depth", "8", "rgb:-"], input=data,
                          capture_output=True, timeout=60, check=True)
    if len(done.stdout) != 3 * width * height:
        fail(f"a {width} x {height} PNG decoded to {len(done.stdout)} bytes")
    return Picture(width, height, done.stdout)


def read_png_file(path):
    with open(path, "rb") as f:
        return read_png(f.read())


# ---- Processes ------------------------------------------------------------------------------

def _kill_group(process):
    if process.poll() is None:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, signal.SIGKILL)
        process.wait(timeout=10)


@contextlib.contextmanager
def serving(folder):
    """`python3 -m http.server` for folder, bound to 127.0.0.1 on a free port; yields the base
    address (http://127.0.0.1:PORT/) and a list that collects the paths it was asked for."""
    process = subprocess.Popen(
        ["/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
         "--directory", folder],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, start_new_session=True)
    try:
        line = process.stdout.readline()
        words = line.split()
        if "port" not in words:
            fail(f"the web server did not start: {line!r} {process.stderr.read()}")
        port = int(words[words.index("port") + 1])
        yield f"http://127.0.0.1:{port}/"
    finally:
        _kill_group(process)


def _own_browsers(profile):
    """Process ids of browsers that run with this profile folder."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if f"--user-data-dir={profile}".encode() in argv:
            found.append(int(entry))
    return found


class Browser:
    """Headless Chromium through its driver, with a fresh profile; the page's network requests
    and console messages are logged. Use as a context manager."""

    def __init__(self, width=1280, height=900, scale=1):
        self.size = (width, height, scale)
        self.driver = None
        self.service = None
        self.scratch = None

    def __enter__(self):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self.scratch = tempfile.mkdtemp(prefix="bm-browser-")
        self.profile = os.path.join(self.scratch, "profile")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        arguments = ["--headless=new", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-quic", "--disable-features=Translate",
                     "--no-default-browser-check", "--hide-scrollbars",
                     f"--user-data-dir={self.profile}",
                     f"--window-size={self.size[0]},{self.size[1]}"]
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")
        for argument in arguments:
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        self.service = Service(CHROMEDRIVER, log_path=os.path.join(self.scratch, "driver.log"),
                               popen_kw={"start_new_session": True})
        try:
            self.driver = webdriver.Chrome(service=self.service, options=options)
            self.cdp("Emulation.setDeviceMetricsOverride",
                     {"width": self.size[0], "height": self.size[1],
                      "deviceScaleFactor": self.size[2], "mobile": False})
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        try:
            if self.driver is not None:
                with contextlib.suppress(Exception):
                    self.driver.quit()
        finally:
            if self.service is not None and getattr(self.service, "process", None):
                _kill_group(self.service.process)
            for pid in _own_browsers(self.profile):
                with contextlib.suppress(ProcessLookupError):
                    os.kill(pid, signal.SIGKILL)
            shutil.rmtree(self.scratch, ignore_errors=True)

    # -- the page --

    def cdp(self, command, params=None):
        return self.driver.execute_cdp_cmd(command, params or {})

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, address):
        self.driver.get(address)
        state = poll(lambda: self.js("return document.documentElement.dataset.ready"),
                     "the page to start")
        if state != "true":
            fail(f"the page did not start: {self.js('return document.body.innerText')}")

    def element(self, css):
        from selenium.webdriver.common.by import By
        return self.driver.find_element(By.CSS_SELECTOR, css)

    def focused_id(self):
        return self.js("return document.activeElement && document.activeElement.id")

    def keys(self, *keys):
        """Key presses to whatever has the focus, as the keyboard sends them."""
        from selenium.webdriver.common.action_chains import ActionChains
        chain = ActionChains(self.driver)
        for key in keys:
            chain.send_keys(key)
        chain.perform()

    def chord(self, modifier, key):
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()

    def click(self, css):
        """A mouse click in the middle of the element."""
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).move_to_element(self.element(css)).click().perform()

    def insert_text(self, text):
        """Text arriving at once into the focused box, as a paste or an input method sends it."""
        self.cdp("Input.insertText", {"text": text})

    def screenshot(self, left, top, width, height):
        """What the screen shows of a rectangle of the page, in CSS pixels."""
        shot = self.cdp("Page.captureScreenshot", {
            "format": "png", "fromSurface": True, "captureBeyondViewport": False,
            "clip": {"x": left, "y": top, "width": width, "height": height, "scale": 1}})
        return read_png(base64.b64decode(shot["data"]))

    def rect(self, css):
        r = self.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                    "return [r.left, r.top, r.width, r.height];", css)
        return tuple(r)

    def requests(self):
        """The addresses the page asked the network for since the last call."""
        asked = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message.get("method") == "Network.requestWillBeSent":
                asked.append(message["params"]["request"]["url"])
        return asked

    def console_errors(self):
        return [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
