// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// A file of the fuzz target's own in the temporary folder (TMPDIR), rewritten for every input and
// removed when the process ends.
class ScratchFile {
public:
    explicit ScratchFile(const char *name) {
        path = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        fd = mkstemp(path.data());
        if (fd < 0) {
            std::fprintf(stderr, "%s: cannot create a scratch file\n", name);
            std::abort();
        }
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    ~ScratchFile() {
        close(fd);
        unlink(path.c_str());
    }

    // The file holds exactly these bytes.
    void write(const void *data, std::size_t size) const {
        if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::abort();
        }
    }

    const std::string &name() const { return path; }

private:
    std::string path;
    int fd = -1;
};
