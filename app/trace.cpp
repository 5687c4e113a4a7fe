#include "trace.h"

int runTrace(const std::vector<std::string> &, std::ostream &, std::ostream &err) {
    err << "bm-trace: not built yet\n";
    return 2;
}
