#pragma once

#include <QString>

namespace pilotedit {

class SaveImage;

// Reads the file into the image (module "ReadFile"). Returns false when an
// error was reported.
bool ReadFile(SaveImage& image, const QString& fileName);

// The backup's name: the file name less its last three characters, then
// "BKP" ("pilot.iff" -> "pilot.BKP"). Raises 5 for a name shorter than
// three characters.
QString backupFileName(const QString& fileName);

enum class SaveOutcome {
    NoFileChosen, // nothing was written
    Saved,
    Failed, // the error was reported
};

// Copies the file to its backup and writes the image's file bytes back
// over it (module "SaveFile"). Does nothing when no file was chosen.
SaveOutcome SaveFile(const SaveImage& image, const QString& fileName);

} // namespace pilotedit
