#include "message_service.h"

#include <QMessageBox>

#include "controls/above_on_top.h"

namespace howa {

void MessageService::script(std::deque<MsgAnswer> answers) {
    scripted_ = true;
    answers_ = std::move(answers);
}

std::vector<std::string> MessageService::texts() const {
    std::vector<std::string> out;
    for (const auto& box : shown_) out.push_back(box.text);
    return out;
}

MsgAnswer MessageService::show(QWidget* parent, const std::string& text, MsgButtons buttons, MsgIcon icon) {
    shown_.push_back({text, buttons, icon});
    MsgAnswer answer = ask(parent, text, buttons, icon);
    if (onShow) onShow(shown_.back());
    return answer;
}

MsgAnswer MessageService::showAboveAll(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    aboveAll_ = true;
    MsgAnswer answer = show(nullptr, text, buttons, icon);
    aboveAll_ = false;
    return answer;
}

MsgAnswer MessageService::ask(QWidget* parent, const std::string& text, MsgButtons buttons, MsgIcon icon) {
    if (scripted_) {
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        if (answers_.empty()) return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
        MsgAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }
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
