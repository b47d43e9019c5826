#pragma once

// Every Trellis test runs with the UI kernel started, the kit's kernel and UI
// classes registered and the standard kernel plug-in loaded, inside the test
// program's QApplication.
namespace trellistest {

// The whole start; a test that stops the UI kernel calls it again to leave
// the program as it found it. False (with the log in the failure) on any
// failure.
bool StartAll();

} // namespace trellistest
