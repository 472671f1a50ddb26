/*
 * Loads Qt's Japanese texts into a translator that the application owns, and deletes it at once if
 * loading fails.
 */
#include "qt_translation.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace howa {

bool installQtJapanese(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace howa
