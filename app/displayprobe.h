// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "launch.h"

// The machine as the platform choice sees it: the process's environment, and probes that ask
// the X server, the Wayland compositor and Qt's plug-in folders directly. All of them work
// before the application object exists and leave nothing open behind them.
namespace launch {

Environment processEnvironment();
Probes machineProbes();

} // namespace launch
