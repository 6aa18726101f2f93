#pragma once
// Shows documents (manuals, help pages) in a program outside ours: the reader named in the
// settings, or the desktop's default opener xdg-open. The document goes to the reader as
// one argument of its own; no shell ever sees it, so no file name becomes a command.
#include <string>

namespace vistel::opener {

// The reader to use: `configured` when it names an executable file (an absolute path, or a
// bare name found on PATH), else xdg-open from PATH; empty when there is neither.
std::string FindReader(const std::string& configured);

// Starts `reader` with `file` as its only argument, detached from the program (it outlives
// us and leaves no zombie). False with a reason when the program could not be started.
bool OpenDocument(const std::string& reader, const std::string& file, std::string* error = nullptr);

}  // namespace vistel::opener
