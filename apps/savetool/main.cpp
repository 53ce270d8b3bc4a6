// Entry point of runner-save.
#include <iostream>

#include "apps/savetool/savetool.h"

int main(int argc, char** argv) {
    return RunSaveTool(argc, argv, std::cout, std::cerr);
}
