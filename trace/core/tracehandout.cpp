// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tracehandout.h"

#include "cp1251names.h"
#include "describe.h"
#include "messages.h"
#include "tracedescribe.h"
#include "traceoutput.h"
#include "tracetable.h"

#include <vector>

namespace {

// The preamble. A4 with 2 cm margins leaves a text width of 170 mm (483.7 pt): a line of 55
// cells of typewriter characters at \small (5.25 pt each, 1.5 pt either side, 0.4 pt rules)
// takes 476.2 pt of it. P{f} is a ragged column taking the fraction f of the line, its
// padding included, so that fractions adding up to 1 fill the line exactly.
const char preamble[] =
    "% A Boyer-Moore search traced by bm-trace, as a handout for A4: pdflatex FILE.tex\n"
    "\\documentclass[a4paper,11pt]{article}\n"
    "\\usepackage[T2A]{fontenc}\n"
    "\\usepackage[utf8]{inputenc}\n"
    "\\usepackage[russian,english]{babel}\n"
    "\\usepackage[a4paper,margin=2cm]{geometry}\n"
    "\\usepackage{array}\n"
    "\\usepackage{booktabs}\n"
    "\\usepackage{longtable}\n"
    "\\usepackage{graphicx}\n"
    "\\setlength{\\parindent}{0pt}\n"
    "\\setlength{\\parskip}{0.6\\baselineskip}\n"
    "\\newcolumntype{P}[1]{>{\\raggedright\\arraybackslash}"
    "p{\\dimexpr#1\\linewidth-2\\tabcolsep\\relax}}\n"
    "% One character of a line, as wide as every other: a sign that the font makes of\n"
    "% several glyphs (an ellipsis, a per-mille sign) is squeezed into the width.\n"
    "\\newlength{\\cellwidth}\n"
    "\\newcommand{\\cell}[1]{\\sbox0{#1}\\ifdim\\wd0>\\cellwidth"
    "\\resizebox{\\cellwidth}{\\height}{#1}\\else\\makebox[\\cellwidth]{#1}\\fi}\n"
    "% A cell for the student to fill in.\n"
    "\\newcommand{\\blank}{\\framebox[3em]{\\rule{0pt}{1.1em}}}\n";

std::string tex(const std::string &utf8) {
    return latexText(utf8);
}

// One line as a row of framed cells under its ruler, one column per position.
void writeCells(std::ostream &out, const char *title, const char *length, const std::string &line) {
    // n counts bytes, one cell per byte, since each Windows-1251 character is one byte. \cellwidth
    // is set to the width of M before \cell uses it.
    const int n = static_cast<int>(line.size());
    out << title << " ($" << length << " = " << n << "$)\n\n"
        << "{\\setlength{\\tabcolsep}{1.5pt}\\small\\ttfamily\\settowidth{\\cellwidth}{M}\n"
        << "\\begin{tabular}{|*{" << n << "}{c|}}\n";
    // The ruler rows sit above the frame. Each digit gets a \multicolumn without vertical rules,
    // and a space in the ruler becomes an empty cell.
    for (const std::string &digits : ruler(n)) {
        std::string row;
        for (const char digit : digits) {
            row += (row.empty() ? "" : " & ");
            row += "\\multicolumn{1}{c}{\\scriptsize ";
            row += digit == ' ' ? std::string() : std::string(1, digit);
            row += "}";
        }
        out << row << " \\\\\n";
    }
    out << "\\hline\n";
    std::string cells;
    for (const char byte : line) {
        cells += (cells.empty() ? "" : " & ");
        // The byte is cast to unsigned char before it indexes the name table, because a plain char
        // at 0x80 or above may be negative.
        cells += "\\cell{" + tex(cp1251::byteNames()[static_cast<unsigned char>(byte)].text) + "}";
    }
    // The zero-width rule gives the framed row its height.
    out << cells << "\\rule{0pt}{1.2em} \\\\\n\\hline\n\\end{tabular}\\par}\n\n";
}

void writeBadCharacters(std::ostream &out, const std::string &search) {
    // The header has one column per search position, and a second row shows the search line's own
    // characters. Rows run to rows.size() inclusive: the extra last row is named by rowName but
    // not set in typewriter. A cell with no shift prints a dash.
    const BadCharacterTable table = badCharacterTable(search);
    out << "\\subsection*{The bad-character table}\n"
           "How far the search line moves after a mismatch of the row's character with the "
           "search character at position~$j$: until the rightmost occurrence of that character "
           "left of~$j$ comes under it, or, without one, just past it. A dash marks a cell where "
           "the search line has that very character, which matches.\n\n"
           "\\begin{tabular}{l*{"
        << table.columns() << "}{c}}\n\\toprule\nPosition $j$";
    for (int j = 1; j <= table.columns(); ++j) {
        out << " & " << j;
    }
    out << " \\\\\nSearch line";
    for (const char c : search) {
        out << " & \\texttt{" << tex(visibleChar(cp1251::byteNames(), c)) << "}";
    }
    out << " \\\\\n\\midrule\n";
    for (int row = 0; row <= static_cast<int>(table.rows.size()); ++row) {
        const std::string name = tex(table.rowName(row));
        out << (row < static_cast<int>(table.rows.size()) ? "\\texttt{" + name + "}" : name);
        for (int j = 1; j <= table.columns(); ++j) {
            const std::optional<int> shift = table.cell(row, j);
            out << " & " << (shift ? std::to_string(*shift) : std::string("---"));
        }
        out << " \\\\\n";
    }
    out << "\\bottomrule\n\\end{tabular}\n\n";
}

// A mismatch and the move it caused, in the order of the search.
struct Mismatch {
    std::string step;
    Comparison comparison;
    ShiftMove move;
};

// Each mismatch of a press moved the search line once, in order.
std::vector<Mismatch> mismatchesOf(const Press &press, const std::string &step) {
    // The k-th unequal comparison is matched with the k-th shift. A mismatch with no shift left is
    // skipped.
    std::vector<Mismatch> found;
    std::size_t shift = 0;
    for (const Comparison &c : press.comparisons) {
        if (!c.equal && shift < press.shifts.size()) {
            found.push_back({step, c, press.shifts[shift++]});
        }
    }
    return found;
}

// An empty list gives an empty string, and the separator goes only between parts.
std::string joined(const std::vector<std::string> &parts, const char *separator) {
    std::string text;
    for (const std::string &part : parts) {
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

std::string tableCellOf(const TraceRun &run, const BadCharacterTable &table, const Mismatch &m) {
    // inputPos is 1-based, hence the minus 1 when reading the input's byte.
    const char c = run.input[static_cast<std::size_t>(m.comparison.inputPos - 1)];
    return "row " + table.quotedRowName(table.rowOf(c)) + ", column " + num(m.comparison.searchPos);
}

void writePresses(std::ostream &out, const TraceRun &run, bool blanks) {
    // The column fractions 0.07, 0.2, 0.2, 0.3, 0.11 and 0.12 add up to 1, so the table fills the
    // line. run.presses.back() needs at least one press.
    const BadCharacterTable table = badCharacterTable(run.search);
    out << "\\subsection*{Step by step}\n"
           "One row per press of Step"
        << (run.presses.back().isRun ? ", and one for the full run (Search 2 find)" : "")
        << ". Drawn: the arrow pairs, as (input position, search position). Move by: how far the "
           "search line moves right after a mismatch, the cell of the bad-character table in the "
           "row of the input's character and the column of the search position. Alignment: "
           "where it then stands; at alignment~$A$ it starts after input position~$A$.\n\n"
           "{\\small\n"
           "\\begin{longtable}{P{0.07}P{0.2}P{0.2}P{0.3}P{0.11}P{0.12}}\n"
           "\\toprule\nStep & Drawn & Comparison & Result & Move by & Alignment \\\\\n"
           "\\midrule\n\\endhead\n"
           "\\bottomrule\n\\endlastfoot\n";
    // The words are indexed in step with run.presses, one entry per press in the same order.
    const std::vector<PressWords> words = describePresses(run);
    for (std::size_t i = 0; i < run.presses.size(); ++i) {
        const Press &press = run.presses[i];
        const PressWords &w = words[i];
        std::string result = w.result;
        std::vector<std::string> moves, alignments;
        const std::vector<Mismatch> mismatches = mismatchesOf(press, w.step);
        // For a press with mismatches, the result column is replaced by the table cells, with the
        // outcome added after them.
        if (!mismatches.empty()) {
            std::vector<std::string> cells;
            for (const Mismatch &m : mismatches) {
                cells.push_back(tableCellOf(run, table, m));
                moves.push_back(num(m.move.newShift - m.move.oldShift));
                alignments.push_back(num(m.move.newShift));
            }
            result = (mismatches.size() > 1 ? "Mismatches: " : "Mismatch: ") + joined(cells, "; ");
            if (const std::string *report = press.report()) {
                result += *report == foundMessage ? "; then found" : "; then not found";
            }
        }
        const auto cell = [](const std::string &text) { return text.empty() ? "---" : tex(text); };
        // The values, or a box for each of them (a run has one per move), boxes that wrap.
        const auto answer = [&](const std::vector<std::string> &values) {
            // A worksheet gets one box per value, so a run with three moves shows three boxes in
            // each of the two columns. A press with no move gets an empty cell either way.
            return blanks ? joined(std::vector<std::string>(values.size(), "\\blank"), " ")
                          : tex(joined(values, ", "));
        };
        out << tex(w.step) << " & " << cell(w.drawn) << " & " << cell(w.comparison) << " & "
            << cell(result) << " & " << answer(moves) << " & " << answer(alignments) << " \\\\\n";
    }
    out << "\\end{longtable}}\n\n";
}

void writeSummary(std::ostream &out, const TraceRun &run) {
    const TraceSummary s = summarize(run);
    out << "Outcome: " << tex(s.outcome) << "\\\\\n"
        << "Comparisons: " << s.comparisons << "; a naive left-to-right search makes "
        << s.naiveComparisons << ".\n\n";
}

// Every mismatch with its table cell, move and alignment.
void writeAnswerKey(std::ostream &out, const TraceRun &run) {
    const BadCharacterTable table = badCharacterTable(run.search);
    // The fractions 0.08, 0.32, 0.32, 0.12 and 0.16 add up to 1. The key starts on a new page, so
    // it can be torn off the worksheet.
    out << "\\clearpage\n\\section*{Answer key}\n"
           "{\\small\n"
           "\\begin{longtable}{P{0.08}P{0.32}P{0.32}P{0.12}P{0.16}}\n"
           "\\toprule\nStep & Mismatch & Table cell & Move by & Alignment \\\\\n"
           "\\midrule\n\\endhead\n"
           "\\bottomrule\n\\endlastfoot\n";
    const std::vector<PressWords> words = describePresses(run);
    bool any = false;
    for (std::size_t i = 0; i < run.presses.size(); ++i) {
        for (const Mismatch &m : mismatchesOf(run.presses[i], words[i].step)) {
            any = true;
            const char c = run.input[static_cast<std::size_t>(m.comparison.inputPos - 1)];
            out << tex(m.step) << " & "
                << tex(comparedWords(cp1251::byteNames(), run.input, run.search, m.comparison) +
                       " at search position " + num(m.comparison.searchPos))
                << " & " << tex(tableCellWords(table, c, m.comparison.searchPos)) << " & "
                << m.move.newShift - m.move.oldShift << " & " << m.move.newShift << " \\\\\n";
        }
    }
    // When no press had a mismatch, one row spanning all five columns says so, so the table is
    // never empty.
    if (!any) {
        out << "\\multicolumn{5}{l}{No mismatch.} \\\\\n";
    }
    out << "\\end{longtable}}\n\n";
    writeSummary(out, run);
}

} // namespace

// A worksheet gets a name line, boxes in the Move by and Alignment columns, and the answer key,
// which ends with the summary. A plain handout shows the figures and goes straight to the summary.
// The note is escaped through tex like every other text.
void writeLatexDocument(std::ostream &out, const TraceRun &run, const HandoutOptions &handout) {
    out << preamble << "\\begin{document}\n"
        << "\\section*{Boyer-Moore search with the bad-character rule"
        << (handout.worksheet ? ": worksheet" : "") << "}\n";
    if (!handout.note.empty()) {
        out << tex(handout.note) << "\n\n";
    }
    if (handout.worksheet) {
        out << "Name: \\rule{8cm}{0.4pt}\n\n"
               "Fill in the empty cells: for each mismatch, how far the search line moves and "
               "its alignment after the move.\n\n";
    }
    out << "\\subsection*{The two lines}\n";
    writeCells(out, "Input line", "n", run.input);
    writeCells(out, "Search line", "m", run.search);
    writeBadCharacters(out, run.search);
    writePresses(out, run, handout.worksheet);
    if (handout.worksheet) {
        writeAnswerKey(out, run);
    } else {
        writeSummary(out, run);
    }
    out << "\\end{document}\n";
}
