// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trace.h"

#include "accept.h"
#include "cp1251.h"
#include "traceoptions.h"
#include "traceoutput.h"
#include "tracerecord.h"

#include <QString>

#include <optional>
#include <string_view>

namespace {

// Offset of the first byte that does not begin a well-formed UTF-8 sequence (no overlong
// forms, no surrogates, nothing past U+10FFFF), or nothing when all of text is well-formed.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text) {
    // Walks one whole sequence per step, and on the first fault returns the offset of its lead
    // byte.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // These bounds hold for the second byte only; the third and fourth bytes are always 0x80
        // to 0xBF.
        unsigned char low = 0x80; // bounds of the second byte
        unsigned char high = 0xBF;
        // 0xC0 and 0xC1 could only start overlong forms, and leads from 0xF5 up go past U+10FFFF,
        // so all of them fall to the else branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 needs at least A0 to refuse overlong forms, and ED allows at most 9F to refuse
            // the surrogates D800 to DFFF. F0 and F4 below do the same for overlong forms and for
            // U+10FFFF.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            // A truncated tail also reports its lead: for "a\xE2\x82" the result is 1.
            if (i + k >= text.size()) {
                return i;
            }
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) {
                return i;
            }
        }
        i += length;
    }
    return std::nullopt;
}

// A line from the command line as Windows-1251 bytes, or why it cannot be one.
struct Converted {
    std::string bytes;
    std::string error;
};

Converted toWindows1251(const char *name, const std::string &utf8) {
    if (const std::optional<std::size_t> bad = firstInvalidUtf8(utf8)) {
        // The offset is reported counting from 1, so offset 1 shows as "byte 2".
        return {{}, std::string(name) + ": invalid UTF-8 at byte " + std::to_string(*bad + 1)};
    }
    // Validated first, so the conversion never meets a byte it has to replace.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    cp1251::Encoded encoded = cp1251::encode(text);
    if (!encoded.ok()) {
        // Characters, not UTF-16 units: a pair of surrogates is one character.
        qsizetype character = 1;
        // Counts the UTF-16 units before the bad one, skipping low surrogates. One letter and then
        // a surrogate pair before the bad character (index 3) give 1 + 1 + 1 + 0 = 3.
        for (const QChar c : QStringView(text).first(encoded.badIndex)) {
            character += c.isLowSurrogate() ? 0 : 1;
        }
        return {{},
                std::string(name) + ": character " + std::to_string(character) + ", " +
                    cp1251::describe(encoded.badChar).toStdString() + ", has no Windows-1251 byte"};
    }
    return {std::move(encoded.bytes), {}};
}

} // namespace

int runTrace(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    const ParsedOptions parsed = parseTraceOptions(args);
    // Help is checked before the parse error, so a help request prints help and status 0.
    if (parsed.options.help) {
        out << traceHelp;
        return 0;
    }
    if (!parsed.error.empty()) {
        err << "bm-trace: " << parsed.error << '\n'
            << traceUsage << '\n'
            << "Try 'bm-trace --help' for more.\n";
        return 2;
    }
    const TraceOptions &options = parsed.options;

    // The two lines are read only after the parse reported no error.
    const Converted input = toWindows1251("INPUT", options.lines[0]);
    const Converted search = toWindows1251("SEARCH", options.lines[1]);
    // Input is checked before search, and only the first error is shown.
    for (const Converted *line : {&input, &search}) {
        if (!line->error.empty()) {
            err << "bm-trace: " << line->error << '\n';
            return 2;
        }
    }
    if (const std::optional<std::string> refused = acceptMessage(input.bytes, search.bytes)) {
        // The refusal comes back as Windows-1251 bytes and is decoded for the terminal.
        err << "bm-trace: " << cp1251::decode(*refused).toStdString() << '\n';
        return 2;
    }

    // The search runs once, and the formats differ only in the writer.
    const TraceRun run = traceSearch(input.bytes, search.bytes, options.runAfter);
    switch (options.format) {
    case TraceFormat::Log:
        writeLog(out, run);
        break;
    case TraceFormat::Csv:
        writeCsv(out, run);
        break;
    case TraceFormat::Table:
        writeTable(out, run);
        break;
    }
    // Status 0 here. Every refusal of options or input above returns 2.
    return 0;
}
