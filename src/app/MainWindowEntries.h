#pragma once

// Fills the main window's hooks with the windows of the other parts of the
// program, so its menu entries and buttons open them. Called once at start-up,
// before the main window is initialised.
void registerMainWindowEntries();
