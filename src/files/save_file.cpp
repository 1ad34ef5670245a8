#include "files/save_file.h"

#include <QFileInfo>

#include "errors/error_trap.h"
#include "files/file_access.h"
#include "savedata/save_image.h"

namespace pilotedit {

bool ReadFile(SaveImage& image, const QString& fileName)
{
    return trapErrors("ReadFile", [&] {
        image.load(platform::readFileHead(fileName, SaveImage::kReadLimit));
    });
}

QString backupFileName(const QString& fileName)
{
    if (fileName.size() < 3)
        raiseError(ErrorNumber::InvalidCall);
    return fileName.left(fileName.size() - 3) + QStringLiteral("BKP");
}

SaveOutcome SaveFile(const SaveImage& image, const QString& fileName)
{
    if (fileName.isEmpty())
        return SaveOutcome::NoFileChosen;
    const bool saved = trapErrors("SaveFile", [&] {
        const QString backup = backupFileName(fileName);
        if (backup == fileName
            || QFileInfo(backup).absoluteFilePath() == QFileInfo(fileName).absoluteFilePath()) {
            raiseError(ErrorNumber::NotASaveFile,
                       ("The backup would overwrite the save itself: " + fileName
                        + " ends in BKP. Rename the save (for example to .iff) and open it again")
                           .toStdString());
        }
        platform::copyFileReplacing(fileName, backup);
        platform::overlayFileStart(fileName, image.fileBytes());
    });
    return saved ? SaveOutcome::Saved : SaveOutcome::Failed;
}

} // namespace pilotedit
