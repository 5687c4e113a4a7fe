#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser edition's speed and size in headless Chromium, from a local web server: prints
figures, judges nothing.

  bench_web.py --site FOLDER [--zip FILE] [--loads N] [--presses N]

- the folder's size (and the zip's);
- from navigation to the first paint, to the page ready (glyphs and arrow decoded, strips
  reset), and to the first frame after that, median over N fresh loads;
- from a Step press to the strips repainted: the press handled with its canvases written, and
  to the next frame, median over N presses.

The goals: first paint at most 200 ms, the folder at most 500 KB, a Step under 1 ms.
"""

import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, poll, serving  # noqa: E402

LINE = ("the quick brown fox jumps over the lazy dog " * 2)[:55]
SEARCH = "xyzzy!?"  # never found: the search walks the whole line in shifts of 7


def timings(browser):
    return browser.js("""
        const paint = performance.getEntriesByName('first-paint')[0];
        const ready = performance.getEntriesByName('bm-ready')[0];
        const frame = performance.getEntriesByName('bm-ready-frame')[0];
        return [paint ? paint.startTime : null, ready ? ready.startTime : null,
                frame ? frame.startTime : null];""")


def accept(browser):
    browser.js("document.getElementById('Button3').click()")
    poll(lambda: not browser.js("return document.getElementById('Edit1').readOnly"), "Settings")
    browser.js("""
        document.getElementById('Edit1').value = arguments[0];
        document.getElementById('Edit2').value = arguments[1];
        document.getElementById('Button1').click();""", LINE, SEARCH)
    poll(lambda: browser.js("return !document.getElementById('step').disabled"), "Accept")


def press_times(browser):
    """One Step press: handled with its canvases written, and to the next frame, in ms."""
    return browser.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const step = document.getElementById('step');
        const start = performance.now();
        step.click();
        const handled = performance.now() - start;
        requestAnimationFrame(() => done([handled, performance.now() - start]));""")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--zip")
    parser.add_argument("--loads", type=int, default=10)
    parser.add_argument("--presses", type=int, default=200)
    args = parser.parse_args()

    size = sum(os.path.getsize(os.path.join(args.site, name)) for name in os.listdir(args.site))
    print(f"folder: {size / 1024:.1f} KB in {len(os.listdir(args.site))} files (goal: 500 KB)")
    for name in sorted(os.listdir(args.site)):
        print(f"  {name}: {os.path.getsize(os.path.join(args.site, name)) / 1024:.1f} KB")
    if args.zip:
        print(f"zip: {os.path.getsize(args.zip) / 1024:.1f} KB")

    with serving(args.site) as address, Browser() as browser:
        loads = []
        for _ in range(args.loads):
            browser.open(address + "index.html")
            loads.append(poll(lambda: (lambda t: t if None not in t else None)(timings(browser)),
                              "the load's timings"))
        for label, index in (("first paint", 0), ("page ready", 1), ("first frame after ready", 2)):
            values = [t[index] for t in loads]
            print(f"navigation to {label}: median {statistics.median(values):.1f} ms, "
                  f"min {min(values):.1f}, max {max(values):.1f} over {len(values)} loads"
                  + (" (goal: 200 ms)" if index == 0 else ""))

        handled, framed = [], []
        while len(handled) < args.presses:
            accept(browser)
            while len(handled) < args.presses and browser.js(
                    "return !document.getElementById('step').disabled "
                    "&& !document.getElementById('box').open"):
                h, f = press_times(browser)
                handled.append(h)
                framed.append(f)
            if browser.js("return document.getElementById('box').open"):
                browser.js("document.getElementById('box-ok').click()")
        print(f"Step to strips repainted: median {statistics.median(handled):.3f} ms handled with "
              f"the canvases written (goal: 1 ms), {statistics.median(framed):.3f} ms to the next "
              f"frame, over {len(handled)} presses")
    return 0


if __name__ == "__main__":
    sys.exit(main())
