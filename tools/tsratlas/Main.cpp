/*
 * Passes the command line to tsratlas::Run and exits with its status.
 */
#include "TsrAtlas.h"

int main(int argc, char** argv) {
  return tsratlas::Run(argc, argv);
}
