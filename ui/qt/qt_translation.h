// Qt's own texts (standard buttons, file dialogs, the command line's help)
// in Japanese, like every other text of the program, whatever the locale.
#pragma once

#include <QCoreApplication>

namespace howa {

// Loads qtbase_ja from Qt's translations folder; false when it is missing
// (the standard texts then stay in English).
bool installQtJapanese(QCoreApplication& app);

}  // namespace howa
