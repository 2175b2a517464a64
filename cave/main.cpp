/*
 * Passes argc and argv to plat::run_program, which runs orvtime_main.
 */
#include "cave/orvtime.hpp"
#include "platform/halt.hpp"

int main(int argc, char** argv) { return plat::run_program(argc, argv, orvtime::orvtime_main); }
