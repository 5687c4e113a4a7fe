#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Installs a build into a temporary prefix and checks what lands there: the file list, the
desktop entry (its keys, its Path= naming the installed data folder, desktop-file-validate),
the same entry under DESTDIR, and finally the installed program started as a desktop menu
starts it, from the entry's Path= with its Exec= line, on its own Xvfb.

  install_check.py --build BUILD_DIR --source SOURCE_DIR
"""

import argparse
import filecmp
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile

from e2e import Run
from visualizer import APP_TITLE, name
from xsession import Desktop, Failed, Program, fail, step

APP_ID = "org.bm_visualizer.visualizer"
ENTRY = f"share/applications/{APP_ID}.desktop"
METAINFO = f"share/metainfo/{APP_ID}.metainfo.xml"
DATA = "share/bm-visualizer"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# Installed files copied unchanged from the source tree, and where they come from.
COPIED = {
    f"{DATA}/arr.bmp": "data/arr.bmp",
    f"{DATA}/phrases.txt": "data/phrases.txt",
    "share/icons/hicolor/scalable/apps/bm-visualizer.svg":
        "data/icons/hicolor/scalable/apps/bm-visualizer.svg",
    **{f"share/icons/hicolor/{n}x{n}/apps/bm-visualizer.png":
       "data/bm-visualizer.png" if n == 32 else f"data/icons/hicolor/{n}x{n}/apps/bm-visualizer.png"
       for n in ICON_SIZES},
}
# Every file an install holds, relative to the prefix.
INSTALLED = {"bin/bm-visualizer", "bin/bm-trace", ENTRY, METAINFO,
             "share/man/man1/bm-visualizer.1.gz", "share/man/man1/bm-trace.1.gz",
             "share/doc/bm-visualizer/copyright", "share/doc/bm-visualizer/changelog.gz",
             *COPIED}


def install(build, prefix, destdir=None):
    env = dict(os.environ)
    env.pop("DESTDIR", None)
    if destdir:
        env["DESTDIR"] = destdir
    done = subprocess.run(["cmake", "--install", build, "--prefix", prefix], env=env,
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        fail(f"cmake --install failed ({done.returncode}):\n{done.stdout}{done.stderr}")


def unescape(value):
    """A desktop entry's string value: \\s, \\n, \\t, \\r and \\\\ stand for one character."""
    out, chars = [], iter(value)
    for ch in chars:
        if ch == "\\":
            nxt = next(chars, "")
            out.append({"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(nxt, nxt))
        else:
            out.append(ch)
    return "".join(out)


def read_entry(path):
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def exec_argv(value):
    """The command of an Exec= value: unescaped, unquoted, '%%' read as '%'."""
    return [arg.replace("%%", "%") for arg in shlex.split(unescape(value))]


def check_files(prefix, source):
    with step("the installed files"):
        found = {os.path.relpath(os.path.join(d, f), prefix)
                 for d, _, files in os.walk(prefix) for f in files}
        if found != INSTALLED:
            fail(f"missing {sorted(INSTALLED - found)}, unexpected {sorted(found - INSTALLED)}")
        for program in ("bin/bm-visualizer", "bin/bm-trace"):
            if not os.access(os.path.join(prefix, program), os.X_OK):
                fail(f"{program} is not executable")
        for installed, original in COPIED.items():
            if not filecmp.cmp(os.path.join(prefix, installed), os.path.join(source, original),
                               shallow=False):
                fail(f"{installed} differs from {original}")


def check_entry(entry_file, prefix):
    with step(f"the desktop entry {entry_file}"):
        keys = read_entry(entry_file)
        wanted = {"Type": "Application", "Name": "Boyer-Moore Visualizer",
                  "Icon": "bm-visualizer", "Terminal": "false"}
        for key, value in wanted.items():
            if keys.get(key) != value:
                fail(f"{key}={keys.get(key)}, expected {value}")
        if not keys.get("Comment"):
            fail("no Comment")
        if "Education" not in keys.get("Categories", "").split(";"):
            fail(f"Categories={keys.get('Categories')} lacks Education")
        data = os.path.join(prefix, DATA)
        if unescape(keys.get("Path", "")) != data:
            fail(f"Path={keys.get('Path')}, expected {data}")
        command = exec_argv(keys.get("Exec", ""))
        if command != [os.path.join(prefix, "bin/bm-visualizer")]:
            fail(f"Exec={keys.get('Exec')} runs {command}")
        return keys


def validate(entry_file):
    with step("desktop-file-validate"):
        done = subprocess.run(["desktop-file-validate", entry_file], capture_output=True,
                              text=True, timeout=60)
        report = (done.stdout + done.stderr).strip()
        if done.returncode != 0 or "error:" in report or "warning:" in report:
            fail(f"the entry does not validate ({done.returncode}): {report}")


def start_from_menu(keys, data_folder):
    """Starts the installed program as a desktop would: in Path=, with the Exec= command."""
    with Desktop() as desktop, Program(desktop, exec_argv(keys["Exec"]),
                                       cwd=unescape(keys["Path"])) as program:
        try:
            run = Run(desktop, os.path.join(data_folder, "arr.bmp"))
            main = run.main_window()  # the arrow picture was found: the start-up reset ran
            with step("no error box at start-up"):
                if desktop.windows(name(APP_TITLE)):
                    fail("a box captioned with the application title is on screen")
            dialog = run.settings(main)
            with step("Settings finds phrases.txt and offers a phrase"):
                desktop.poll(lambda: None if dialog.edit1_text_columns(desktop.screenshot()) > 10
                             else "the input box is empty", "waiting for a phrase")
                if desktop.windows(name(APP_TITLE)):
                    fail("a box captioned with the application title is on screen")
        except Failed:
            print(f"the program's output:\n{program.log() or '(none)'}", file=sys.stderr)
            raise


def check_main(doc, label, body):
    """The command line (--build, --source), a temporary folder, and the summary line around
    body(args, tmp), which raises Failed when a check does not hold. Returns the exit status."""
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    # Stopped from outside (a time-out), the X server, the program and their folders still go.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    tmp = tempfile.mkdtemp(prefix=f"bm-{label}-")
    try:
        body(args, tmp)
    except Failed as failure:
        print(f"FAIL {label}: {failure}", file=sys.stderr)
        print("0 passed, 1 failed")
        return 1
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print("1 passed, 0 failed")
    return 0


def check_install(args, tmp):
    # A space in the prefix, as in many home folders, makes Exec= quote the program.
    prefix = os.path.join(tmp, "installed programs")
    with step(f"cmake --install into {prefix}"):
        install(args.build, prefix)
    check_files(prefix, args.source)
    entry = os.path.join(prefix, ENTRY)
    keys = check_entry(entry, prefix)
    validate(entry)
    print("ok installed files and desktop entry")

    stage = os.path.join(tmp, "stage")
    with step("cmake --install with DESTDIR"):
        install(args.build, "/opt/bm-visualizer", destdir=stage)
    check_entry(os.path.join(stage, "opt/bm-visualizer", ENTRY), "/opt/bm-visualizer")
    print("ok DESTDIR moves the files, not the paths in the entry")

    start_from_menu(keys, os.path.join(prefix, DATA))
    print("ok the installed program starts from its desktop entry")


if __name__ == "__main__":
    sys.exit(check_main(__doc__, "install", check_install))
