#pragma once
// Builds the language database from its text sources.
//
// Source layout: <sourceDir>/<table>/*.tsv for the tables "trans", "hints" and "devices".
// Each file is UTF-8, tab-separated, its first line the column names (the same in every file
// of a table). Cells are taken as they stand, spaces included; an empty cell is NULL; "\n",
// "\t" and "\\" stand for a line break, a tab and a backslash. A row may leave out trailing
// cells (they are NULL), never add cells.
// Rows keep the order of their file, files are taken in name order.
// "trans" and "hints": column 0 is the key; a key may occur once per table, ignoring case.
// "devices": cells that are whole numbers are stored as INTEGER.
#include <filesystem>
#include <string>

namespace vistel::langdb {

// Writes the database to outputPath (replacing it only when the whole build succeeded).
// On failure returns false and puts one line per fault, "file:line: reason", into *error.
bool BuildLanguageDatabase(const std::filesystem::path& sourceDir, const std::filesystem::path& outputPath,
                           std::string* error);

}  // namespace vistel::langdb
