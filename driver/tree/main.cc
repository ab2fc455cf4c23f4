#include "driver/tree/tree.h"

int main(int argc, char** argv) { return scrambler::tree_main(argc, argv); }
