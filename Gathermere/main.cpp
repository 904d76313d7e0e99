// Gathermere: the import wizard.
#include "Gathermere/ui/GathermereApp.h"

int main(int argc, char** argv) { return gathermere::RunGathermere(argc, argv); }
