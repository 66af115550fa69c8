#pragma once

namespace vemo {

// The whole program: reads the line against the table of commands, makes the application
// object the command needs and runs it; returns the exit status.
int runProgram(int argc, char** argv);

} // namespace vemo
