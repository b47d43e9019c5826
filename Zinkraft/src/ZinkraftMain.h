#pragma once

// The program: starts the libraries, loads preferences and plug-ins, shows
// the splash and the main window, opens the first scene, runs Qt's event loop
// and shuts everything down in order. Returns the exit code: 0 after a normal
// run, 1 when the program cannot start (no display, no main window).
int ZinkraftMain(int argc, char **argv);

// Start-up steps of their own: the program-wide preference defaults (layer
// 5) and the classes that drops of shaders, sounds and colours create.
void ZinkraftRegisterDefaults();
void ZinkraftSetDragClasses();
