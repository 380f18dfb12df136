#!/usr/bin/env bash
# Builds everything in build-asan/ under AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer and runs every test there: any memory error, undefined behaviour
# or leak fails its test; those of system libraries are suppressed by name in
# asan.supp and lsan.supp. Slower than test.sh, so never part of CI. Arguments go to
# ctest (e.g. -R test_app).
SCRIPTS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export DESKVEL_BUILD_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-asan"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
build -DDESKVEL_WERROR=ON -DDESKVEL_TESTS=ON -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cd "$BUILD"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$SCRIPTS/asan.supp"
export UBSAN_OPTIONS="print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$SCRIPTS/lsan.supp"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
