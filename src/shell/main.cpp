#include "shell/AppStartup.h"

int main(int argc, char** argv) {
    return tally::runApplication(argc, argv);
}
