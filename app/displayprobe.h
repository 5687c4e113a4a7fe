// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "launch.h"

// The machine as the platform choice sees it: the process's environment, and probes that ask
// the X server, the Wayland compositor and Qt's plug-in folders directly. All of them work
// before the application object exists. The one connection they leave open is that to an X
// server that answered: a bare X server with no other client resets when its last client
// leaves, and one that resets just as Qt connects drops Qt's connection. It stays open until
// releaseDisplayCheck(), once Qt's own connection stands.
namespace launch {

Environment processEnvironment();
Probes machineProbes();

// Closes the X connection the check left open, if it did.
void releaseDisplayCheck();

// How many more file descriptors the process can open, counted up to atMost.
int freeDescriptors(int atMost);

// The process's limit on open files (ulimit -n), or -1 when it has none.
long descriptorLimit();

} // namespace launch
