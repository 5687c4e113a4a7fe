#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the Debian package and checks it, then installs it on this machine and takes it
off again.

Without installing: the control fields, the file list, stripped programs, the compressed
files written as gzip -9n writes them, the version in the manual pages and the metainfo,
the programs' libraries (none linked and unused),
lintian (no error or warning, and the other tags just those the README lists), the metainfo
(appstreamcli) and the desktop entry (desktop-file-validate). As root: `dpkg -i`, the
installed programs' --version, the installed program started through its menu entry on its
own Xvfb (window, no error box, Settings offers a phrase), `man -w` for both manual pages, then `dpkg -r` and a check that
nothing of the package is left.

A machine that already has bm-visualizer is put back as it was: the check goes on only when
the installed version's own package is at hand in /var/cache/apt/archives, and installs that
again at the end; otherwise it refuses to touch the machine and says why.

  package_check.py --build BUILD_DIR --source SOURCE_DIR
"""

import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import time

from install_check import (APP_ID, DATA, ENTRY, INSTALLED, METAINFO, check_entry, check_main,
                           start_from_menu, validate)
from xsession import fail, step

PACKAGE = "bm-visualizer"
PREFIX = "/usr"
LIBRARIES = ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6")
README_TAGS = "### What lintian still reports"


def run(argv, timeout=600, check=True, **kwargs):
    done = subprocess.run(argv, capture_output=True, text=True, timeout=timeout, **kwargs)
    if check and done.returncode != 0:
        fail(f"{' '.join(argv)} exited with {done.returncode}:\n{done.stdout}{done.stderr}")
    return done


def build_package(build):
    with step("cmake --build --target package"):
        run(["cmake", "--build", build, "--target", "package"])
        with open(os.path.join(build, "generated", "version.h"), encoding="utf-8") as f:
            version = re.search(r'BM_VERSION "([^"]+)"', f.read()).group(1)
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        deb = os.path.join(build, f"{PACKAGE}_{version}_{arch}.deb")
        if not os.path.isfile(deb):
            fail(f"no {deb}")
        return deb, version


def check_control(deb, version):
    with step("the control fields"):
        fields = {}
        for name in ("Package", "Version", "Section", "Maintainer", "Depends", "Recommends",
                     "Homepage", "Description"):
            fields[name] = run(["dpkg-deb", "-f", deb, name]).stdout.strip()
        if fields["Package"] != PACKAGE or fields["Version"] != version:
            fail(f"{fields['Package']} {fields['Version']}, expected {PACKAGE} {version}")
        if fields["Section"] != "education":
            fail(f"Section: {fields['Section']}")
        if not re.fullmatch(r"The bm-visualizer developers <[^<>@\s]+@[^<>@\s]+>",
                            fields["Maintainer"]):
            fail(f"Maintainer: {fields['Maintainer']}")
        depends = {d.split()[0] for d in fields["Depends"].split(",") if d.strip()}
        missing = {"qt6-qpa-plugins", "fonts-liberation2", *LIBRARIES} - depends
        if missing:
            fail(f"Depends: {fields['Depends']} lacks {sorted(missing)}")
        if fields["Recommends"] != "qt6-wayland":
            fail(f"Recommends: {fields['Recommends']}")
        if not fields["Homepage"].startswith("https://"):
            fail(f"Homepage: {fields['Homepage']}")
        long_lines = fields["Description"].split("\n")[1:]
        if sum(len(line.split()) for line in long_lines) < 30:
            fail(f"the long description is too short: {long_lines}")


def check_gzip_9n(path):
    """gzip -9n: no file name and no time stamp in the header, best compression."""
    with open(path, "rb") as f:
        head = f.read(10)
    if head[:3] != b"\x1f\x8b\x08" or head[3] & 0x08 or head[4:8] != b"\0\0\0\0" or head[8] != 2:
        fail(f"{path} is not written as gzip -9n writes it (header {head.hex(' ')})")


def check_versions(root, version):
    """The manual pages and the metainfo's newest release carry the package's version."""
    with step("the version in the manual pages and the metainfo"):
        for page in ("bm-visualizer", "bm-trace"):
            with gzip.open(os.path.join(root, f"share/man/man1/{page}.1.gz"), "rt") as f:
                title = next((line for line in f if line.startswith(".TH ")), "")
            if f'"bm-visualizer {version}"' not in title:
                fail(f"{page}.1 has the title line {title.strip()!r}")
        with open(os.path.join(root, METAINFO), encoding="utf-8") as f:
            releases = re.findall(r'<release version="([^"]+)"', f.read())
        if not releases or releases[0] != version:
            fail(f"the metainfo's releases are {releases}, the newest should be {version}")


def check_contents(deb, unpacked):
    with step("the files in the package"):
        listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
        files = {line.split()[-1][len("./usr/"):] for line in listing if not line.startswith("d")}
        if files != INSTALLED:
            fail(f"missing {sorted(INSTALLED - files)}, unexpected {sorted(files - INSTALLED)}")
        run(["dpkg-deb", "-x", deb, unpacked])
        root = os.path.join(unpacked, PREFIX.lstrip("/"))
        for name in files:
            if name.endswith(".gz"):
                check_gzip_9n(os.path.join(root, name))
        for program in ("bin/bm-visualizer", "bin/bm-trace"):
            path = os.path.join(root, program)
            sections = run(["readelf", "-S", "-W", path]).stdout
            for section in (".symtab", ".debug_info", ".comment"):
                if re.search(rf"\s{re.escape(section)}\s", sections):
                    fail(f"{program} still has {section}")
            dynamic = run(["readelf", "-d", "-W", path]).stdout
            if "BIND_NOW" not in dynamic or "GNU_RELRO" not in run(["readelf", "-l", "-W", path]).stdout:
                fail(f"{program} lacks the read-only relocations of the hardening flags")
            # ldd -u names libraries linked but never used.
            unused = run(["ldd", "-u", "-r", path], check=False).stdout.strip()
            if unused:
                fail(f"{program} links libraries it does not use:\n{unused}")
        return root


def readme_tags(source):
    """The lintian tags the README's list explains, each with its reason."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        text = f.read()
    if README_TAGS not in text:
        return set()
    section = text.split(README_TAGS, 1)[1].split("\n#", 1)[0]
    return set(re.findall(r"^\| `([a-z0-9-]+)` \|", section, re.M))


def check_lintian(deb, source):
    with step("lintian --pedantic"):
        done = run(["lintian", "--pedantic", "--display-info", "--display-experimental",
                    "--show-overrides", "--no-tag-display-limit", deb], check=False)
        tags = re.findall(r"^([EWIPXO]): \S+?(?: \w+)?: (\S+)", done.stdout, re.M)
        if done.returncode not in (0, 2) or (done.returncode == 2 and not tags):
            fail(f"lintian failed ({done.returncode}):\n{done.stdout}{done.stderr}")
        serious = [f"{kind}: {tag}" for kind, tag in tags if kind in "EW"]
        if serious:
            fail(f"errors and warnings:\n{done.stdout}")
        listed = readme_tags(source)
        reported = {tag for _, tag in tags}
        unexplained = sorted(reported - listed)
        if unexplained:
            fail(f"tags not listed in the README under '{README_TAGS}': {unexplained}\n"
                 f"{done.stdout}")
        # The README says what lintian reports: a tag that no longer comes is taken out.
        stale = sorted(listed - reported)
        if stale:
            fail(f"the README lists tags under '{README_TAGS}' that lintian no longer reports: "
                 f"{stale}\n{done.stdout}")
        print(f"ok lintian: {len(tags)} info tags, the ones the README lists")


def check_metadata(root):
    with step("appstreamcli validate --no-net"):
        done = run(["appstreamcli", "validate", "--no-net", os.path.join(root, METAINFO)],
                   check=False)
        report = done.stdout + done.stderr
        if done.returncode != 0 or re.search(r"^[EW]:", report, re.M):
            fail(f"the metainfo does not validate ({done.returncode}):\n{report}")
        if f"<launchable type=\"desktop-id\">{APP_ID}.desktop</launchable>" not in open(
                os.path.join(root, METAINFO), encoding="utf-8").read():
            fail(f"the metainfo does not launch {APP_ID}.desktop")
    validate(os.path.join(root, ENTRY))


def dpkg(*args):
    """dpkg ARGS, waiting while another package tool holds the lock (up to five minutes)."""
    for _ in range(60):
        done = run(["dpkg", *args], check=False)
        if done.returncode == 0 or "lock" not in done.stderr:
            break
        time.sleep(5)
    if done.returncode != 0:
        fail(f"dpkg {' '.join(args)} exited with {done.returncode}:\n{done.stdout}{done.stderr}")


def installed_version():
    done = run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev} ${Version}", PACKAGE],
               check=False)
    status, _, version = done.stdout.partition(" ")
    # Anything but "not installed" holds files or configuration of the package.
    return version.strip() if done.returncode == 0 and not status.startswith("un") else None


def saved_previous(tmp):
    """None, or a copy of the .deb of the bm-visualizer found installed, to put back."""
    version = installed_version()
    if version is None:
        return None
    epochless = version.split(":", 1)[-1]
    cached = sorted(glob.glob(f"/var/cache/apt/archives/{PACKAGE}_{epochless}_*.deb"))
    if not cached:
        fail(f"{PACKAGE} {version} is installed and its package is not in "
             "/var/cache/apt/archives, so it could not be put back afterwards; this check "
             f"leaves the machine alone (remove it with 'dpkg -r {PACKAGE}' to run the check)")
    copy = os.path.join(tmp, os.path.basename(cached[0]))
    shutil.copy(cached[0], copy)
    print(f"{PACKAGE} {version} is installed: it is put back from {cached[0]} afterwards")
    return copy


def check_installed(version):
    with step("--version of the installed programs"):
        for program in ("bm-visualizer", "bm-trace"):
            said = run([os.path.join(PREFIX, "bin", program), "--version"]).stdout
            if said != f"{program} {version}\n":
                fail(f"{program} --version says {said!r}, expected '{program} {version}'")
    with step("the installed desktop entry"):
        keys = check_entry(os.path.join(PREFIX, ENTRY), PREFIX)
    start_from_menu(keys, os.path.join(PREFIX, DATA))
    print("ok the installed program starts from its menu entry")
    with step("man -w"):
        found = run(["man", "-w", "bm-visualizer", "bm-trace"]).stdout.split()
        wanted = [f"{PREFIX}/share/man/man1/{page}.1.gz" for page in ("bm-visualizer", "bm-trace")]
        if found != wanted:
            fail(f"man -w finds {found}, expected {wanted}")


def remove(files):
    with step("dpkg -r"):
        dpkg("-r", PACKAGE)
        if installed_version() is not None:
            fail(f"{PACKAGE} is still known to dpkg after dpkg -r")
        left = [f for f in sorted(files) if os.path.lexists(os.path.join(PREFIX, f))]
        left += [d for d in (DATA, "share/doc/bm-visualizer")
                 if os.path.lexists(os.path.join(PREFIX, d))]
        if left:
            fail(f"left behind in {PREFIX}: {left}")


def check_package(args, tmp):
    deb, version = build_package(args.build)
    check_control(deb, version)
    root = check_contents(deb, os.path.join(tmp, "unpacked"))
    check_versions(root, version)
    check_lintian(deb, args.source)
    check_metadata(root)
    print(f"ok {os.path.basename(deb)}: control fields, files, lintian, metadata")

    if os.geteuid() != 0:
        print("SKIP installing the package: that needs root (the CI machine runs as root)")
        return
    with step("the machine before installing"):
        previous = saved_previous(tmp)
    installed = True
    try:
        with step("dpkg -i"):
            dpkg("-i", deb)
        check_installed(version)
        installed = False
        remove(INSTALLED)
        print("ok dpkg -i, the program from its menu entry, man -w, dpkg -r leaves nothing")
    finally:
        with step("putting the machine back"):
            if installed:
                dpkg("-r", PACKAGE)
            if previous:
                dpkg("-i", previous)
                print(f"put back {os.path.basename(previous)}")


if __name__ == "__main__":
    sys.exit(check_main(__doc__, "package", check_package))
