// vemo: the windows, and the commands run without any window for scheduled tasks; which is
// which, and the application object each needs, is the table of commands (command_table.cpp).
#include "app/program.h"

int main(int argc, char** argv) {
    return vemo::runProgram(argc, argv);
}
