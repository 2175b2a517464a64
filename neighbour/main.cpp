/*
 * Entry point: passes argc, argv and grumbold_main to plat::run_program and returns its result.
 */
#include "neighbour/grumbold.hpp"
#include "platform/halt.hpp"

int main(int argc, char** argv) { return plat::run_program(argc, argv, grumbold::grumbold_main); }
