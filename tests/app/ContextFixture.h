#pragma once

#include "support/StandInMainWindow.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

// A temporary program folder with a demo database handed to a context standing in for the main window.
class ContextTest : public ::testing::Test {
protected:
    void SetUp() override { main.setDB(folder.createDemoDatabase()); }
    Database& db() { return main.DB(); }

    TestFolder folder;
    StandInMainWindow main;
};
