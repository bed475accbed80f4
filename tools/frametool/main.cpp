// frametool: the frame packer's command line.
#include <iostream>

#include "tools/frametool/frametool.h"

int main(int argc, char** argv) { return frametool::RunFrametool(argc, argv, std::cout, std::cerr); }
