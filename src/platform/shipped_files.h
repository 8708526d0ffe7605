#pragma once
// Where the files the game ships with (its settings defaults) are found: beside an installed
// game, in the shared folder its install laid out relative to the program, so one tree works
// under any prefix and unpacked anywhere; else, for a game run from its build folder, in the
// source tree it was built from.

#include <string>

namespace engine {

/// The folder of the shipped files for this program.
std::string ShippedFilesDirectory();

/// The choice behind ShippedFilesDirectory, for a given program path: `program`'s folder joined
/// with `relative` when that holds `marker`, else `fallback`; that folder again when there is no
/// fallback either.
std::string ShippedFilesDirectoryFor(const std::string& program, const std::string& relative,
                                     const std::string& marker, const std::string& fallback);

}  // namespace engine
