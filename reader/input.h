#ifndef SCRAMBLER_READER_INPUT_H_
#define SCRAMBLER_READER_INPUT_H_

#include <cstddef>

namespace scrambler {

// Fills `buf` with up to `max_size` characters from standard input for the
// scanner. It stops right after a ")" that closes a top-level command (or a
// stray one), so no character after a command is taken from the stream before
// the command has been read and handled. Returns 0 at the end of input; a
// read error ends the run with "ERROR reading input: " and the reason.
size_t read_input(char* buf, size_t max_size);

// True once the scanner has returned the end of input.
extern bool input_exhausted;

// Forgets what read_input has seen (tests only; the scanner keeps its own buffer).
void reset_input();

}  // namespace scrambler

#endif  // SCRAMBLER_READER_INPUT_H_
