#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes data/phrases.txt, the phrases the Settings dialog offers as input lines.

Run from anywhere:  python3 data/tools/write_phrases.py
The file is in Windows-1251, one phrase per line, each line ended with CR LF.
The dialog reads only the first five lines and refuses lines over 55 characters.
Three phrases hold the default search line "кошка", so a search with it finds
something; the other two hold it nowhere, so it can also end in "not found".
"""

import os

PHRASES = [
    "Рыжая кошка спит на тёплом подоконнике.",
    "Утром над рекой стоял густой туман.",
    "Во дворе кошка ловит осенние листья.",
    "Мальчик читает книгу о далёких звёздах.",
    "Старая кошка знает все секреты дома.",
]

SEARCH_LINE = "кошка"
MAX_LENGTH = 55

OUT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "phrases.txt")


def main():
    assert len(PHRASES) == 5
    for phrase in PHRASES:
        assert 1 <= len(phrase.encode("cp1251")) <= MAX_LENGTH, phrase
        assert all(ch >= " " for ch in phrase), phrase
    assert sum(SEARCH_LINE in phrase for phrase in PHRASES) == 3
    with open(OUT, "wb") as f:
        f.write(b"".join(phrase.encode("cp1251") + b"\r\n" for phrase in PHRASES))


if __name__ == "__main__":
    main()
