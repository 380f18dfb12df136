#pragma once

#include "app/AppContext.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

// A context without a main window that remembers what it was asked to show.
class TestContext : public AppContext {
public:
    QString shownUserName;
    bool changeUserVisible = true;
    void showUserName(const QString& name) override { shownUserName = name; }
    void setChangeUserVisible(bool visible) override { changeUserVisible = visible; }
};

// A temporary program folder with a demo database handed to a bare context.
class ContextTest : public ::testing::Test {
protected:
    void SetUp() override { main.setDB(folder.createDemoDatabase()); }
    Database& db() { return main.DB(); }

    TestFolder folder;
    TestContext main;
};
