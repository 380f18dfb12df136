#pragma once

#include <QVersionNumber>

// The program's own version: major, minor and revision.
QVersionNumber programVersion();
