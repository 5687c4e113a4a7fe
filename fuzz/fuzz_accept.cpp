// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Accept checks and the Windows-1251 conversion on any bytes, taken as UTF-8 text split at
// the first line feed into the input line and the search line: encode either refuses with the
// index and the character of the first one that has no byte, or converts so that decoding
// gives the text back; acceptMessage gives nothing or exactly the message of the first check
// that fails, both on the raw bytes and on the converted ones.

#include "accept.h"
#include "cp1251.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "fuzz_accept: %s\n", what);
    std::abort();
}

void checkConversion(const QString &text) {
    const cp1251::Encoded e = cp1251::encode(text);
    if (cp1251::representable(text) != e.ok()) {
        fail("representable and encode disagree");
    }
    if (e.ok()) {
        // One byte per character: every character with a byte is a single UTF-16 unit.
        if (e.bytes.size() != static_cast<std::size_t>(text.size()) ||
            cp1251::decode(e.bytes) != text) {
            fail("decode(encode(text)) is not the text");
        }
        return;
    }
    if (!e.bytes.empty() || e.badIndex < 0 || e.badIndex >= text.size()) {
        fail("a refusal without a valid index");
    }
    const qsizetype i = e.badIndex;
    const bool pair =
        text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const char32_t c =
        pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
    if (e.badChar != c) {
        fail("the refused character is not the one at the index");
    }
    if (!cp1251::representable(QStringView(text).left(i)) ||
        cp1251::representable(QStringView(text).mid(i, pair ? 2 : 1))) {
        fail("the refused character is not the first without a byte");
    }
    if (cp1251::describe(c).isEmpty()) {
        fail("no description of the refused character");
    }
}

void checkAccept(const std::string &input, const std::string &search) {
    std::optional<std::string> expected;
    if (input.empty() || search.empty()) {
        expected = "Empty substring!";
    } else if (input.size() > 55) {
        expected = "Too long substring!\n\r" + input;
    } else if (search.size() > 7) {
        expected = "Too long string!\n\r" + search;
    }
    if (bm::acceptMessage(input, search) != expected) {
        fail("acceptMessage gives the wrong message");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char *>(data), size);
    const std::size_t lf = all.find('\n');
    const std::string input(all.substr(0, lf));
    const std::string search(lf == std::string_view::npos ? std::string_view()
                                                          : all.substr(lf + 1));

    checkAccept(input, search);
    const QString inputText = QString::fromUtf8(input.data(), qsizetype(input.size()));
    const QString searchText = QString::fromUtf8(search.data(), qsizetype(search.size()));
    checkConversion(inputText);
    checkConversion(searchText);
    const cp1251::Encoded in = cp1251::encode(inputText);
    const cp1251::Encoded se = cp1251::encode(searchText);
    if (in.ok() && se.ok()) {
        checkAccept(in.bytes, se.bytes);
    }
    return 0;
}
