/*
 * Storage for the input state, all zero at start without initialisers.
 */
#include "common/globals.h"

int16_t inputFile;
BYTE inputBuffer[INPUT_BUFFER_SIZE];
int16_t inputPos;
int16_t inputFill;
int32_t inputConsumed;
int32_t inputLimit;

