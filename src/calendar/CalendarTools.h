#pragma once

// Fills the main window's hooks for the day notes, the check-in and check-out
// lists, the status colours, the occupancy calculator, the templates, the two
// folders and remote support. Called once at start-up, before the main window
// is initialised (its menu entries open only for filled hooks).
void registerCalendarTools();
