// varnet_04: converts a ladder diagram into a LASM program for the brick.
#include "ladder/Varnet.hpp"

int main(int argc, char** argv) { return Varnet::runMain(std::vector<std::string>(argv, argv + argc)); }
