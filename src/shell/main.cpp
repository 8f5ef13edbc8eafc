#include "shell/modMain.h"

int main(int argc, char** argv) {
    return tally::Main(argc, argv);
}
