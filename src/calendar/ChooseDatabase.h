#pragma once

class frmMain;

// File, Choose Database: switches the whole program to another configured
// database, or leaves everything as it was when any step on the way fails.
void chooseDatabase(frmMain& main);
