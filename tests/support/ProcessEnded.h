#pragma once

// Thrown in tests where the program would have ended the process.
struct ProcessEnded {
    int code;
};
