#include "host.h"

int main() { tramvale::app_main(); }
