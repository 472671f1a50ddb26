// The folder browser: opens on a given folder and returns the chosen folder's
// path, or "" when the user cancelled.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace howa {

QString fstrBrowseFolder(QWidget* owner, const QString& prompt, const QString& startDir);

// Replaces the real browser (tests script their answers here); empty restores it.
using FolderRunner = std::function<QString(QWidget* owner, const QString& prompt, const QString& startDir)>;
void setFolderRunner(FolderRunner runner);

}  // namespace howa
