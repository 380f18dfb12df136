#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build -DDESKVEL_WERROR=ON -DDESKVEL_TESTS=ON
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
