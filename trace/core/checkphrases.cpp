// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "checkphrases.h"

#include "accept.h"
#include "cp1251names.h"
#include "describe.h"
#include "textfile.h"
#include "utf8.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// The Settings dialog offers one of the first five lines.
constexpr int phraseLines = 5;

// What a line suggests the file was saved as, from the weakest hint to the strongest.
enum class Saved { Windows1251, Utf8, Utf8WithMark, Utf16 };

struct ByteOrderMark {
    std::string_view bytes;
    const char *name;
    Saved saved;
};

constexpr ByteOrderMark byteOrderMarks[] = {
    {"\xEF\xBB\xBF", "UTF-8 byte-order mark (EF BB BF)", Saved::Utf8WithMark},
    {"\xFF\xFE", "UTF-16 byte-order mark (FF FE)", Saved::Utf16},
    {"\xFE\xFF", "UTF-16 byte-order mark (FE FF)", Saved::Utf16},
};

// Well-formed UTF-8 with at least one character beyond ASCII: Windows-1251 text almost never
// is, a file saved as UTF-8 nearly always.
bool looksLikeUtf8(std::string_view bytes) {
    bool beyondAscii = false;
    for (const char c : bytes) {
        beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
    }
    return beyondAscii && utf8::decode(bytes).ok();
}

// The warnings a line draws; saved is raised to what they suggest.
std::vector<std::string> warningsFor(const std::string &line, Saved &saved) {
    std::vector<std::string> warnings;
    const auto suggest = [&saved](Saved s) { saved = std::max(saved, s); };
    std::string_view rest = line;
    for (const ByteOrderMark &mark : byteOrderMarks) {
        if (rest.starts_with(mark.bytes)) {
            warnings.push_back(std::string("starts with a ") + mark.name);
            suggest(mark.saved);
            rest.remove_prefix(mark.bytes.size());
            break;
        }
    }
    if (rest.find('\0') != std::string_view::npos) {
        warnings.push_back("holds NUL bytes, as UTF-16 text does");
        suggest(Saved::Utf16);
    } else if (looksLikeUtf8(rest)) {
        warnings.push_back("looks like UTF-8: " + utf8::decode(rest).text.toStdString());
        suggest(Saved::Utf8);
    }
    return warnings;
}

// How to write the file in Windows-1251 from what it seems to be saved as.
const char *conversionHint(Saved saved) {
    switch (saved) {
    case Saved::Utf8WithMark:
        return "  sed '1s/^\\xEF\\xBB\\xBF//' utf8.txt | iconv -f UTF-8 -t WINDOWS-1251 > "
               "phrases.txt\n";
    case Saved::Utf16:
        return "  iconv -f UTF-16 -t WINDOWS-1251 utf16.txt > phrases.txt\n";
    case Saved::Utf8:
    case Saved::Windows1251:
        break;
    }
    return "  iconv -f UTF-8 -t WINDOWS-1251 utf8.txt > phrases.txt\n";
}

// What Accept says of the line as the input line, or nothing when it takes it.
std::optional<std::string> acceptWords(const std::string &line) {
    const std::optional<std::string> message = bm::acceptMessage(line, "a");
    if (!message) {
        return std::nullopt;
    }
    const std::string first = message->substr(0, message->find('\n'));
    return "Accept refuses it: \"" + toUtf8(cp1251::byteNames(), first) + "\"";
}

} // namespace

int checkPhrases(const std::string &path, std::ostream &out, std::ostream &err) {
    std::vector<std::string> lines;
    for (int k = 1; k <= phraseLines; ++k) {
        const textfile::LineResult result = textfile::readLine(path, k);
        if (!result.ok()) {
            err << "bm-trace: " << path << ": " << textfile::ioErrorText(result.ioError) << ".\n";
            return 2;
        }
        lines.push_back(result.line);
    }

    out << path << ": the first " << phraseLines
        << " lines, read as Windows-1251 as the Settings dialog reads them\n";
    bool warned = false;
    Saved saved = Saved::Windows1251;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        const int length = static_cast<int>(line.size());
        out << "line " << i + 1 << ": ";
        if (line.empty()) {
            out << "(empty)\n";
        } else {
            out << visibleLine(cp1251::byteNames(), line) << " ("
                << countOf(length, "character", "characters") << ")\n";
        }
        if (const std::optional<std::string> refused = acceptWords(line)) {
            out << "  " << *refused << '\n';
        }
        for (const std::string &warning : warningsFor(line, saved)) {
            out << "  warning: " << warning << '\n';
            warned = true;
        }
    }
    if (warned) {
        out << "The Settings dialog reads the file as Windows-1251. Write it so, for example:\n"
            << conversionHint(saved);
    }
    return warned ? 1 : 0;
}
