// The checks that keep a conversion or restoration from losing a file: an
// output that is the input, a file that appeared meanwhile, a delete of what
// was just written, a decoded archive that could not be extracted.
#pragma once

#include <optional>
#include <string>

#include "file_io.h"
#include "user_surface.h"

namespace howa {

// Raises errSameFile when other names the input file itself.
void refuseSameFile(const std::string& input, const std::string& other);

// The rules of the output of input at outputPath; replaceAgreed unset lets
// it replace only a file that is there now.
OutputRules rulesFor(const std::optional<bool>& replaceAgreed, const std::string& input,
                     const std::string& outputPath, bool deleteInput);

// Deletes input, which was the file before when the work began, unless the
// path now names another file or the output.
void deleteInputChecked(const std::string& input, const FileIdentity& before, const std::string& output);

bool validUtf8(const std::string& text);

// Renames from to to, or copies it across file systems (the copy taking the
// mode); never over a file. False when to is taken.
bool moveNoReplace(const std::string& from, const std::string& to, int mode);

// Moves the archive beside the converted file under its own name, or a
// numbered one, and tells the user where; returns where ("" when it could
// not be kept).
std::string keepDecodedArchive(UserSurface& ui, const std::string& archive, const std::string& convertedPath);

}  // namespace howa
