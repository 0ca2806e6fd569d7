/*
 * Hands control to the application and exits with status 0 afterwards.
 */
#include "app_main.h"

int main() { tramvale::app_main(); }
