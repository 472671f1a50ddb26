/*
 * Sets the name through Qt's static setter, which needs no application object yet.
 */
#include "application_names.h"

#include <QGuiApplication>

namespace howa {

void setApplicationNames() { QGuiApplication::setApplicationName("howa"); }

}  // namespace howa
