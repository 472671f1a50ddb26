#include "browse_folder.h"

#include <QDir>
#include <QFileDialog>

namespace howa {
namespace {

QString gstrBrowseStartDir;

FolderRunner& runner() {
    static FolderRunner r;
    return r;
}

}  // namespace

void setFolderRunner(FolderRunner r) { runner() = std::move(r); }

QString fstrBrowseFolder(QWidget* owner, const QString& prompt, const QString& startDir) {
    gstrBrowseStartDir = startDir;
    QString chosen = runner() ? runner()(owner, prompt, gstrBrowseStartDir)
                              : QFileDialog::getExistingDirectory(owner, prompt, gstrBrowseStartDir);
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}

}  // namespace howa
