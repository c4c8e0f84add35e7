// The desktop's text editor, in place of Notepad: the default application
// for text/plain as its desktop entry says to start it, else a common editor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/program_starter.h"

namespace frontend {

// The arguments of a desktop entry's Exec line with its field codes filled
// in: %f, %F, %u and %U become the file, or go when there is none; the
// other codes go; a line without a file code gets the file appended.
std::vector<std::string> ExecLineArguments(const std::string& exec,
                                           const std::optional<std::string>& file);

// The start of the editor on file (or on nothing), in directory; nothing
// when no editor is to be found.
std::optional<StartRequest> EditorRequest(const std::optional<std::string>& file,
                                          const std::string& directory);

}  // namespace frontend
