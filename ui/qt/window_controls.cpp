/*
 * Creates Qt widgets from a window's design and gives them their text, place and state.
 * makeControl picks the widget class from the kind; applyDesign then works on the finished widget,
 * finding its text setter by the widget's actual class. The kind is still needed there to decide
 * how the size is set.
 */
#include "window_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/fit_layout.h"

namespace howa {

QWidget* makeControl(ControlKind kind, QWidget* parent) {
    switch (kind) {
    case ControlKind::CheckBox: return new QCheckBox(parent);
    case ControlKind::OptionButton: return new QRadioButton(parent);
    case ControlKind::CommandButton:
    case ControlKind::ColourButton: return new QPushButton(parent);
    case ControlKind::TextBox: return new QLineEdit(parent);
    case ControlKind::ComboBox: {
        auto* list = new QComboBox(parent);
        // The user can pick from the list but not type into it.
        list->setEditable(false);
        return list;
    }
    case ControlKind::Label: return new QLabel(parent);
    case ControlKind::WrappingLabel: {
        auto* label = new QLabel(parent);
        label->setWordWrap(true);
        return label;
    }
    case ControlKind::PictureBox: {
        // A white surface (the progress bar draws on it).
        auto* surface = new QFrame(parent);
        // Without this the widget would not fill its background, and the white set in its palette
        // would not show.
        surface->setAutoFillBackground(true);
        QPalette white = surface->palette();
        white.setColor(QPalette::Window, Qt::white);
        surface->setPalette(white);
        return surface;
    }
    case ControlKind::Frame: return new QGroupBox(parent);
    case ControlKind::ListBox: break;
    }
    // Reached for a list box, so the caller must supply that widget itself: applyDesign uses its
    // control without a null check.
    return nullptr;
}

void applyDesign(QWidget* control, const char* name, ControlKind kind, const TwipRect& place, const char* caption,
                 const char* toolTip, bool tabStop, bool enabled, const TwipScale& tw) {
    control->setObjectName(name);
    const QString text = QString::fromUtf8(caption);
    // A combo box or picture surface matches none of these casts, so its caption is dropped.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(control)) frame->setTitle(text);
    if (kind == ControlKind::Label) {
        // Sized to its caption.
        control->move(tw.x(place.left), tw.y(place.top));
        // Measured from the text set above, so the design's width and height go unused; a wrapping
        // label takes the design's rectangle instead.
        control->adjustSize();
    } else {
        control->setGeometry(tw.rect(place.left, place.top, place.width, place.height));
    }
    // An empty string means no tool tip; the pointer itself must not be null.
    if (*toolTip) control->setToolTip(QString::fromUtf8(toolTip));
    if (!tabStop) control->setFocusPolicy(Qt::NoFocus);
    if (!enabled) control->setEnabled(false);
    // A colour patch and a drawing surface: no caption to make room for.
    if (kind == ControlKind::ColourButton || kind == ControlKind::PictureBox) keepDesignSize(control);
}

}  // namespace howa
