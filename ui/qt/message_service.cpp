/*
 * Shows message boxes and turns the pressed button into a MsgAnswer. Both public calls end in
 * show, which records the text, asks, then reports the answer as given. In ask, a scripted run is
 * answered without a box; otherwise a modal QMessageBox is built and run.
 */
#include "message_service.h"

#include <QMessageBox>

#include "controls/above_on_top.h"

namespace howa {

MsgAnswer MessageService::show(QWidget* parent, const std::string& text, MsgButtons buttons, MsgIcon icon) {
    // Recorded before asking, because ask blocks until the box is closed.
    record(text, buttons, icon);
    MsgAnswer answer = ask(parent, text, buttons, icon);
    recorded();
    return answer;
}

MsgAnswer MessageService::showAboveAll(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    // Passed to ask through the member, since show takes no such argument; it is reset once the
    // answer is in.
    aboveAll_ = true;
    MsgAnswer answer = show(nullptr, text, buttons, icon);
    aboveAll_ = false;
    return answer;
}

MsgAnswer MessageService::ask(QWidget* parent, const std::string& text, MsgButtons buttons, MsgIcon icon) {
    if (scripted()) return scriptedAnswer(buttons);
    QMessageBox box(parent);
    box.setWindowTitle(kAppTitle);
    // Messages keep CR LF line breaks; the box wants plain LF.
    box.setText(QString::fromStdString(text).replace("\r\n", "\n"));
    box.setIcon(icon == MsgIcon::Exclamation ? QMessageBox::Warning
                : icon == MsgIcon::Information ? QMessageBox::Information
                                               : QMessageBox::NoIcon);
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    }
    // Window flags are set before exec shows the box, as changing them on a visible widget hides
    // it.
    if (aboveAll_) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    aboveOnTopWindows(&box, parent);
    int pressed = box.exec();
    switch (pressed) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Ok: return MsgAnswer::Ok;
    default: break;
    }
    // Closed by the title bar's close box or Esc: the declining answer.
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel
                                                                                            : MsgAnswer::Ok;
}

}  // namespace howa
