#pragma once

// The program: the application object and its title, the main window, the About box and the
// Settings dialog, created in that order, then the message loop until the main window closes.
// Returns the process's exit status.
int runProgram(int argc, char **argv);
