/*
 * Program entry: passes the arguments to ZinkraftMain and returns its exit code.
 */
#include "ZinkraftMain.h"

int main(int argc, char **argv) { return ZinkraftMain(argc, argv); }
