# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the visualiser looks like on screen, in its own client coordinates, and how a user
works its windows. The numbers here are the program's layout, not read from its code."""

import os
import struct

from xsession import colour, fail, step

MAIN_TITLE = "The Boyer-Moore Fast String Searching Algorithm"
APP_TITLE = "The Boyer-Moore Fast String Searching Algorithm Visualizer"  # every message box
CLIENT_WIDTH, CLIENT_HEIGHT = 1017, 262
LAST_VISIBLE_X = 1016  # the client area's right-most column

GREEN = (0xC0, 0xDC, 0xC0)
RED = (0xFF, 0x00, 0x00)
BLACK = (0x00, 0x00, 0x00)

# The button bar and its buttons, each 150 x 25, top-left corners in client coordinates.
BAR_TOP, BAR_BOTTOM = 16, 72
BUTTONS = {"Step": (64, 32), "Search 2 find": (296, 32), "Settings": (544, 32), "Exit": (792, 32)}
BUTTON_SIZE = (150, 25)

# The strips: strip column c is client x STRIP_X + c. Each arrow strip (rows 0..14) lies over
# the top of its cell strip; the cells use rows 15..34.
STRIP_X = 10
INPUT_Y, SEARCH_Y = 120, 176
PITCH = 19
STRIP_VISIBLE = LAST_VISIBLE_X - STRIP_X + 1  # strip columns 0..1006 can be seen

SETTINGS_POSITION, SETTINGS_SIZE = (231, 211), (755, 293)
EDIT1, EDIT2, EDIT_SIZE = (168, 22), (168, 80), (561, 24)
ACCEPT, ACCEPT_SIZE = (296, 240), (125, 30)
ABOUT_SIZE = (514, 210)


def name(title):
    return "^" + title + "$"


def luminance(rgb):
    return (299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]) // 1000


def marks_text(rgb):
    """A pixel of text in an edit box: a dark glyph, or the highlight behind selected text (the
    Settings dialog offers its phrase selected); the empty box is white."""
    return luminance(rgb) < 200


def read_arrow(path):
    """The arrow picture from its 1-bit Windows bitmap file: rows of booleans, True for black."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert bits == 1, f"{path}: {bits} bits per pixel, expected 1"
    palette = [data[54 + 4 * i : 57 + 4 * i] for i in range(2)]
    stride = (width + 31) // 32 * 4
    rows = []
    for y in range(abs(height)):
        row = data[offset + y * stride : offset + (y + 1) * stride]
        rows.append([palette[(row[x // 8] >> (7 - x % 8)) & 1] == b"\0\0\0" for x in range(width)])
    return rows[::-1] if height > 0 else rows


class MainWindow:
    """The main window, found on screen. Positions are in client coordinates; arrow is the
    arrow picture as read_arrow() gives it."""

    def __init__(self, desktop, arrow):
        self.desktop = desktop
        self.arrow = arrow
        with step("the main window appears"):
            self.id = desktop.wait_window(name(MAIN_TITLE), "the main window")
            self.x, self.y, self.width, self.height = desktop.geometry(self.id)
            # No window manager: the window is the menu bar with the client area below it.
            self.cx, self.cy = self.x, self.y + self.height - CLIENT_HEIGHT

    def at(self, x, y):
        """Screen position of a client position."""
        return self.cx + x, self.cy + y

    def pixel(self, screen, x, y):
        return screen.pixel(*self.at(x, y))

    def face(self, screen):
        """The window's face colour, read above the button bar."""
        return self.pixel(screen, 1000, 8)

    def mismatch(self, screen, x, y, expected, what):
        """A problem text when the client pixel is not the expected colour, else None."""
        got = self.pixel(screen, x, y)
        if got == expected:
            return None
        sx, sy = self.at(x, y)
        return (f"{what} at client ({x}, {y}) [screen ({sx}, {sy})]: "
                f"expected {colour(expected)}, got {colour(got)}")

    def click_button(self, label):
        bx, by = BUTTONS[label]
        self.desktop.click(*self.at(bx + BUTTON_SIZE[0] // 2, by + BUTTON_SIZE[1] // 2))

    def button_enabled(self, screen, label):
        """An enabled button writes its caption in black, a disabled one in grey."""
        bx, by = BUTTONS[label]
        darkest = min(luminance(self.pixel(screen, x, y))
                      for x in range(bx + 4, bx + BUTTON_SIZE[0] - 4)
                      for y in range(by + 4, by + BUTTON_SIZE[1] - 4))
        return darkest < 80

    def buttons_problems(self, screen, enabled):
        """Problems when the search buttons are not in the given state; Settings is the
        reference for what an enabled caption looks like."""
        problems = []
        if not self.button_enabled(screen, "Settings"):
            problems.append("the Settings button does not look enabled")
        for label in ("Step", "Search 2 find"):
            if self.button_enabled(screen, label) != enabled:
                problems.append(f"the {label} button is {'disabled' if enabled else 'enabled'}")
        return problems

    # The strips.

    def arrow_problems(self, screen, positions, strip_y, strip_name):
        """Each arrow strip shows the arrow picture at exactly the given positions, drawn
        transparently on the face colour, over its visible width. Arrows missing or extra are
        told by position, read on the shaft's centre column; then any other pixel that differs."""
        face = self.face(screen)
        problems = []
        shaft_rows = sum(row[4] for row in self.arrow[:15])  # the picture's centre column
        for p in range(1, 56):
            shaft = STRIP_X + PITCH * (p - 1) + 11
            if shaft > LAST_VISIBLE_X:
                break
            column = [self.pixel(screen, shaft, strip_y + r) for r in range(15)]
            black = sum(c == BLACK for c in column)
            if p in positions and black != shaft_rows:
                problems.append(f"{strip_name} strip: no arrow at position {p} (shaft column "
                                f"client x {shaft}, y {strip_y}..{strip_y + 14}: {black} of "
                                f"{shaft_rows} rows black, top {colour(column[0])})")
            elif p not in positions and any(c != face for c in column):
                other = next(c for c in column if c != face)
                problems.append(f"{strip_name} strip not blank at position {p}: its shaft "
                                f"column, client x {shaft}, shows {colour(other)} ({black} of 15 "
                                f"rows black) where the face colour {colour(face)} should be")
        if problems:
            return problems
        expected = {}
        for p in positions:
            left = PITCH * (p - 1) + 7
            for r, row in enumerate(self.arrow[:15]):
                for c, black in enumerate(row):
                    if black:
                        expected[(left + c, r)] = (BLACK, p)
        for r in range(15):
            for x in range(STRIP_VISIBLE):
                want, p = expected.get((x, r), (face, None))
                what = (f"{strip_name} arrow {p}, strip ({x}, {r})" if p
                        else f"{strip_name} arrow strip ({x}, {r}), arrows at {sorted(positions)}")
                problem = self.mismatch(screen, STRIP_X + x, strip_y + r, want, what)
                if problem:
                    problems.append(problem)
        return problems

    def arrows_problems(self, screen, input_positions, search_positions):
        return (self.arrow_problems(screen, input_positions, INPUT_Y, "input")
                + self.arrow_problems(screen, search_positions, SEARCH_Y, "search"))

    def cell_problems(self, screen, text, strip_y, strip_name):
        """The line drawn as cells: red outlines on a pitch of 19 (each covering the right
        edge of the cell before it), green inside, a dark glyph for every character but a
        space, and the face colour right of the last cell; cut at the client's right edge."""
        face = self.face(screen)
        problems = []

        def expect(x, r, want, what):
            if STRIP_X + x <= LAST_VISIBLE_X:
                problem = self.mismatch(screen, STRIP_X + x, strip_y + r, want, what)
                if problem:
                    problems.append(problem)

        for i, ch in enumerate(text):
            left = PITCH * i + 1
            right = left + 22 if i == len(text) - 1 else left + 18  # last column shown
            what = f"{strip_name} cell {i + 1} ({ch!r})"
            for r in range(15, 35):
                expect(left, r, RED, what + " left outline")
            if i == len(text) - 1:
                for r in range(15, 35):
                    expect(right, r, RED, what + " right outline")
            for x in range(left, right + 1):
                expect(x, 15, RED, what + " top outline")
                expect(x, 34, RED, what + " bottom outline")
            inside_right = right - 1 if i == len(text) - 1 else right
            ink = 0
            for x in range(left + 1, inside_right + 1):
                for r in range(16, 34):
                    in_glyph = left + 6 <= x < left + 16 and 19 <= r < 33
                    if not in_glyph:
                        expect(x, r, GREEN, what + " inside")
                    elif STRIP_X + x <= LAST_VISIBLE_X:
                        got = self.pixel(screen, STRIP_X + x, strip_y + r)
                        if any(g > c for g, c in zip(got, GREEN)):
                            problems.append(f"{what} glyph background at strip ({x}, {r}): "
                                            f"{colour(got)} is lighter than the cell's green")
                        ink += max(got) < 100
            glyph_visible = STRIP_X + left + 14 <= LAST_VISIBLE_X
            if glyph_visible and (ch == " ") != (ink == 0):
                problems.append(f"{what}: {ink} dark glyph pixels at strip x "
                                f"{left + 6}..{left + 15}")
        end = PITCH * (len(text) - 1) + 24 if text else 0
        for x in range(end, STRIP_VISIBLE):
            expect(x, 25, face, f"{strip_name} strip right of its last cell")
        return problems

    def blank_problems(self, screen):
        """Both strips blank: the face colour over their visible width and full height."""
        face = self.face(screen)
        problems = []
        for strip_y, strip_name in ((INPUT_Y, "input"), (SEARCH_Y, "search")):
            for r in range(40):
                for x in range(0, STRIP_VISIBLE, 3):
                    problem = self.mismatch(screen, STRIP_X + x, strip_y + r, face,
                                            f"blank {strip_name} strip ({x}, {r})")
                    if problem:
                        problems.append(problem)
        return problems


def box_has_stop_icon(screen, geometry):
    """The error handler's box shows a red stop icon; the program's own messages have none."""
    x0, y0, w, h = geometry
    return any(r > 180 and g < 90 and b < 90
               for x in range(x0, x0 + min(w, 80)) for y in range(y0, y0 + h)
               for r, g, b in [screen.pixel(x, y)])


def wait_box(desktop, what, stop_icon):
    """Waits for a message box captioned with the application title, checks it has the stop
    icon or none, closes it with Enter and waits for it to go."""
    with step(f"{what}: the box appears"):
        box = desktop.wait_window(name(APP_TITLE), f"a box captioned {APP_TITLE!r}")
        geometry = desktop.geometry(box)
    with step(f"{what}: the box's icon"):
        def probe():
            if box_has_stop_icon(desktop.screenshot(), geometry) != stop_icon:
                return "a stop icon is shown" if not stop_icon else "no stop icon is shown"
            return None
        desktop.poll(probe, "looking at the box")
    with step(f"{what}: Enter closes the box"):
        desktop.focus(box)
        desktop.key("Return")
        desktop.wait_gone(name(APP_TITLE), "the box")


class SettingsDialog:
    def __init__(self, desktop):
        self.desktop = desktop
        with step("the Settings dialog appears"):
            self.id = desktop.wait_window(name("Settings"), "the Settings dialog")
            self.x, self.y, w, h = desktop.geometry(self.id)

    def check_placement(self):
        with step("the Settings dialog's place and size"):
            got = (self.x, self.y) + self.desktop.geometry(self.id)[2:]
            if got != SETTINGS_POSITION + SETTINGS_SIZE:
                fail(f"the dialog is at {got[:2]}, {got[2]} x {got[3]}; expected "
                     f"{SETTINGS_POSITION}, {SETTINGS_SIZE[0]} x {SETTINGS_SIZE[1]}")

    def at(self, control, size):
        return self.x + control[0] + size[0] // 2, self.y + control[1] + size[1] // 2

    def edit1_text_columns(self, screen):
        """How many pixel columns of the input box hold text, selected or not (a caret alone
        is one)."""
        x0, y0 = self.x + EDIT1[0] + 3, self.y + EDIT1[1] + 3
        rows = range(y0, y0 + EDIT_SIZE[1] - 6)
        return sum(any(marks_text(screen.pixel(x, y)) for y in rows)
                   for x in range(x0, x0 + EDIT_SIZE[0] - 6))

    def enter(self, input_line, search_line):
        """Replaces both lines as a user would (select all, type) and presses Accept."""
        with step(f"typing {input_line!r} and {search_line!r} into Settings"):
            self.desktop.focus(self.id)
            for control, text in ((EDIT1, input_line), (EDIT2, search_line)):
                self.desktop.click(*self.at(control, EDIT_SIZE))
                self.desktop.key("ctrl+a")
                self.desktop.type(text)
        with step("Accept closes the Settings dialog"):
            self.desktop.click(*self.at(ACCEPT, ACCEPT_SIZE))
            self.desktop.wait_gone(name("Settings"), "the Settings dialog")


def data_files(data_dir, names=("arr.bmp", "phrases.txt")):
    return [os.path.join(data_dir, n) for n in names]
