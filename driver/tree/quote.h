#ifndef SCRAMBLER_DRIVER_TREE_QUOTE_H_
#define SCRAMBLER_DRIVER_TREE_QUOTE_H_

#include <string>
#include <string_view>

namespace scrambler {

// `text` quoted as bash's printf %q quotes it in a UTF-8 locale, so that a
// path in the log is one line and can be pasted into a shell: as it is when
// it needs nothing, with a backslash before each special character, or, when
// it holds a byte that is no printable character (a line feed, an invalid
// UTF-8 byte), as $'...' with C escapes. The empty text is ''.
std::string shell_quoted(std::string_view text);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_TREE_QUOTE_H_
