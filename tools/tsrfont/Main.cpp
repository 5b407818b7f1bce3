/*
 * Passes the command line to tsrfont::Run and exits with its status.
 */
#include "TsrFont.h"

int main(int argc, char** argv) {
  return tsrfont::Run(argc, argv);
}
