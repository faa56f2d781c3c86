// The loop's byte stream on the process's own standard input and output.
#pragma once

#include "byte_stream.h"

// Switches standard input and output to carry bytes unchanged (binary mode,
// on Windows) and returns the byte stream over them: each line written at
// once when standard input and standard output are both terminals, and a
// file left just past what the run took. Called once, before the loop.
byte_stream set_up_standard_streams();
