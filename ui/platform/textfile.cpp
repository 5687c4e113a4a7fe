/*
 * Each function returns a fixed result without reading anything; only ioErrorText uses its
 * argument, prefixing it with "I/O error".
 */
#include "textfile.h"

namespace textfile {

std::string ioErrorText(int code) { return "I/O error " + std::to_string(code); }
int ioErrorFromErrno(int) { return 0; }
std::vector<std::string> splitLines(std::string_view, int) { return {}; }
LineResult readLine(const std::string &, int) { return {}; }

} // namespace textfile
