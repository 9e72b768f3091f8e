// varnox_04: converts a ladder diagram into an optimised LASM program.
#include "ladder/Varnox.hpp"

int main(int argc, char** argv) { return Varnox::runMain(std::vector<std::string>(argv, argv + argc)); }
