// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "traceanswers.h"

#include "traceoptions.h"
#include "traceoutput.h"

#include <QDateTime>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// The column names in Field order; checkAnswers requires an answers file's first record to equal
// this list exactly, so renaming or reordering a column leaves earlier files ungradable.
const std::vector<std::string> answersHeader{
    "student",      "input_line", "search_line",     "seed", "time", "number", "question", "answer",
    "right_answer", "right",      "right_after_hint"};

// The fields of an answers record.
enum Field {
    // Each value is a column index into answersHeader; Number divides the columns repeated on
    // every record, Student to Time, from those of one question.
    Student,
    Input,
    Search,
    Seed,
    Time,
    Number,
    Question,
    Answer,
    RightAnswer,
    Right,
    RightAfterHint
};

// How a question went, as the grader writes it.
enum class Verdict { Right, AfterHint, Wrong };

// The record's place in the file for a message: the header is record 1.
std::string recordName(std::size_t index) {
    // index is the zero-based place in the records: records[1], the first answer, is record 2.
    return "record " + std::to_string(index + 1);
}

std::string csvRecord(const std::vector<std::string> &fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Fields are joined by commas after csvField has quoted them, and each record ends in CR
        // LF, as RFC 4180 has it.
        line += (i == 0 ? "" : ",") + csvField(fields[i]);
    }
    return line + "\r\n";
}

// An answers file's largest size: thirty questions take under 8 KiB.
constexpr std::streamsize largestFile = 1 << 20;

// The file's bytes, or why they cannot be read.
struct Read {
    std::string bytes;
    std::string error;
};

Read readFile(const std::string &path) {
    struct stat st {};
    // stat comes before opening, so a folder or a device is turned away and the size is known
    // before any byte is read.
    if (::stat(path.c_str(), &st) != 0) {
        return {{}, "cannot read " + path + ": " + std::strerror(errno)};
    }
    if (!S_ISREG(st.st_mode)) {
        return {{}, path + " is not a file"};
    }
    // Only a size above 1048576 bytes is refused; exactly 1 MiB passes.
    if (st.st_size > largestFile) {
        return {{}, path + " is not an answers file of bm-trace: it is larger than 1 MiB"};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {{}, "cannot read " + path + ": " + std::strerror(errno)};
    }
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // The iterator stops at the end or on an error; bad() tells a failed read from a file that is
    // simply short.
    if (in.bad()) {
        return {{}, "cannot read " + path};
    }
    return {std::move(bytes), {}};
}

// A file read and understood.
struct Graded {
    std::string student;
    std::vector<std::string> lines; // input, search, seed, time
    std::vector<Verdict> verdicts;
};

bool isFlag(const std::string &field) {
    return field == "true" || field == "false";
}

// Why the records are not those of an answers file; empty when they are.
std::string checkAnswers(const std::vector<std::vector<std::string>> &records, Graded &graded) {
    // The header must match byte for byte: a file starting with a byte-order mark or naming other
    // columns stops here.
    if (records.empty() || records.front() != answersHeader) {
        return "its first line is not the header of an answers file";
    }
    // A header, at least one question and the total make three records; a header and a total alone
    // are refused.
    if (records.size() < 3) {
        return "it holds no answers";
    }
    const std::vector<std::string> &first = records[1];
    // Every record, the total included, must have eleven fields and the same first five as
    // records[1].
    for (std::size_t i = 1; i < records.size(); ++i) {
        const std::vector<std::string> &r = records[i];
        if (r.size() != answersHeader.size()) {
            return recordName(i) + " has " + std::to_string(r.size()) + " fields, not " +
                   std::to_string(answersHeader.size());
        }
        // Number is 5, so this compares Student through Time.
        if (!std::equal(r.begin(), r.begin() + Number, first.begin())) {
            return recordName(i) + " names another student, other lines or another time";
        }
        const bool last = i + 1 == records.size();
        // The total is left to the checks after the loop.
        if (last) {
            break;
        }
        // Questions must be numbered like their place: records[2], named record 3, must be
        // question 2.
        if (parseCount(r[Number]) != std::optional<int>(static_cast<int>(i))) {
            return recordName(i) + " is not question " + std::to_string(i);
        }
        // Both flags true is refused: a question is right at once, right after the hint, or wrong.
        if (!isFlag(r[Right]) || !isFlag(r[RightAfterHint]) ||
            (r[Right] == "true" && r[RightAfterHint] == "true")) {
            return recordName(i) + " is neither right nor wrong";
        }
        graded.verdicts.push_back(r[Right] == "true"            ? Verdict::Right
                                  : r[RightAfterHint] == "true" ? Verdict::AfterHint
                                                                : Verdict::Wrong);
    }
    const std::vector<std::string> &total = records.back();
    if (total[Number] != "total" || total[Question] != "score") {
        return "the last record is not the total";
    }
    const auto count = [&graded](Verdict v) {
        return static_cast<int>(std::count(graded.verdicts.begin(), graded.verdicts.end(), v));
    };
    // This reads the total where answersCsv writes it: the right count under answer, the question
    // count under right_answer, the after-hint count under right_after_hint. For verdicts right,
    // after hint and wrong, these must read 1, 3 and 1.
    if (parseCount(total[Answer]) != count(Verdict::Right) ||
        parseCount(total[RightAnswer]) != static_cast<int>(graded.verdicts.size()) ||
        parseCount(total[RightAfterHint]) != count(Verdict::AfterHint)) {
        return "the total does not add up";
    }
    graded.student = first[Student];
    // Input, Search, Seed and Time, in that order.
    graded.lines.assign(first.begin() + Input, first.begin() + Number);
    return {};
}

// The file's name without its folder and a ".csv" ending.
std::string baseName(const std::string &path) {
    // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is kept.
    std::string name = path.substr(path.find_last_of('/') + 1);
    // size > 4 keeps a file named only .csv as it is.
    if (name.size() > 4 && name.ends_with(".csv")) {
        name.resize(name.size() - 4);
    }
    return name;
}

} // namespace

std::string answersCsv(const AnswersFile &file) {
    const std::vector<std::string> about{file.student, file.input, file.search, file.seed,
                                         file.time};
    std::string text = csvRecord(answersHeader);
    int number = 0;
    int right = 0;
    int afterHint = 0;
    for (const QuizAnswer &a : file.answers) {
        std::vector<std::string> fields = about;
        fields.insert(fields.end(),
                      {std::to_string(++number), a.question, a.answer, a.expected,
                       a.right ? "true" : "false", a.rightAfterHint ? "true" : "false"});
        text += csvRecord(fields);
        right += a.right ? 1 : 0;
        afterHint += a.rightAfterHint ? 1 : 0;
    }
    std::vector<std::string> total = about;
    // The total's layout is what checkAnswers checks when grading: the right count under answer,
    // the question count under right_answer, the after-hint count under right_after_hint, and
    // right left empty.
    total.insert(total.end(), {"total", "score", std::to_string(right), std::to_string(number), "",
                               std::to_string(afterHint)});
    return text + csvRecord(total);
}

std::string isoTimeNow() {
    const QDateTime now = QDateTime::currentDateTime();
    // Turning the local time into a fixed offset from UTC makes the ISO text end with that offset,
    // so times written in different zones can be compared.
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate).toStdString();
}

std::vector<std::string> gradeAnswers(const std::vector<std::string> &paths, std::ostream &out) {
    std::vector<std::string> refused;
    std::vector<Graded> graded;
    std::size_t questions = 0;
    // Every path is checked even after a refusal, so all bad files are named in one run, and out
    // gets nothing unless every file passes.
    for (const std::string &path : paths) {
        const Read read = readFile(path);
        if (!read.error.empty()) {
            refused.push_back(read.error);
            continue;
        }
        const auto records = readCsv(read.bytes);
        Graded g;
        const std::string why =
            records ? checkAnswers(*records, g) : std::string("it is not CSV (RFC 4180)");
        if (!why.empty()) {
            refused.push_back(path + " is not an answers file of bm-trace: " + why);
            continue;
        }
        if (g.student.empty()) {
            g.student = baseName(path);
        }
        // The widest quiz sets the q columns; a student with fewer questions gets empty cells past
        // the end of their own.
        questions = std::max(questions, g.verdicts.size());
        graded.push_back(std::move(g));
    }
    if (!refused.empty()) {
        return refused;
    }
    std::vector<std::string> header{"student", "input_line", "search_line", "seed", "time"};
    for (std::size_t q = 1; q <= questions; ++q) {
        header.push_back("q" + std::to_string(q));
    }
    header.insert(header.end(), {"score", "after_hint", "questions"});
    out << csvRecord(header);
    for (const Graded &g : graded) {
        std::vector<std::string> row{g.student};
        row.insert(row.end(), g.lines.begin(), g.lines.end());
        for (std::size_t q = 0; q < questions; ++q) {
            const Verdict v = q < g.verdicts.size() ? g.verdicts[q] : Verdict::Wrong;
            row.push_back(q >= g.verdicts.size()    ? ""
                          : v == Verdict::Right     ? "right"
                          : v == Verdict::AfterHint ? "after hint"
                                                    : "wrong");
        }
        // score and after_hint count Right and AfterHint; questions is this file's own count, not
        // the widest one.
        for (const Verdict v : {Verdict::Right, Verdict::AfterHint}) {
            row.push_back(std::to_string(std::count(g.verdicts.begin(), g.verdicts.end(), v)));
        }
        row.push_back(std::to_string(g.verdicts.size()));
        out << csvRecord(row);
    }
    return {};
}

// A record ends at LF or CR LF; a field is quoted only when its first byte is a quote, and inside
// quotes a doubled quote stands for one quote. Any other form gives nothing for the whole text.
std::optional<std::vector<std::vector<std::string>>> readCsv(const std::string &text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    // After a quoted field's closing quote only a comma or a line end may come.
    bool closed = false;
    const auto endRecord = [&] {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
        record.clear();
        field.clear();
        closed = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += c;
                ++i;
            } else {
                quoted = false;
                closed = true;
            }
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            closed = false;
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            i += c == '\r' ? 1 : 0;
            endRecord();
        } else if (closed || c == '\r' || (c == '"' && !field.empty())) {
            return std::nullopt; // text after a closing quote, a bare CR, a stray quote
        } else if (c == '"') {
            quoted = true;
        } else {
            field += c;
        }
    }
    // A quote still open at the end makes the whole text invalid.
    if (quoted) {
        return std::nullopt;
    }
    // A text ending with a line end leaves all three empty here, so no empty last record is added,
    // while a lone "" with nothing after it still makes one record holding one empty field.
    if (!field.empty() || !record.empty() || closed) {
        endRecord(); // the last record without a line end
    }
    return records;
}
