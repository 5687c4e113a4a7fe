// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The two outcome messages of a search.
inline constexpr char foundMessage[] = "Substring was found. Congratulations!";
inline constexpr char notFoundMessage[] = "Substring not found. I present my condolences.";
