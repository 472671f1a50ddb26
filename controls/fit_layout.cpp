#include "fit_layout.h"

#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace howa {
namespace {

constexpr const char* kKeepDesign = "howaKeepDesignSize";
constexpr int kGap = 2;  // between two controls that had to move apart

// Group boxes and plain frames hold controls; any other widget is one.
bool holdsControls(const QWidget* w) {
    if (qobject_cast<const QGroupBox*>(w)) return true;
    if (qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QLabel*>(w)) return false;
    return w->metaObject() == &QFrame::staticMetaObject || w->metaObject() == &QWidget::staticMetaObject;
}

std::vector<QWidget*> controlsOf(QWidget* container) {
    std::vector<QWidget*> out;
    for (QObject* o : container->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) out.push_back(w);
    return out;
}

// The room the control needs by itself.
QSize needOf(QWidget* w) {
    if (keepsDesignSize(w) || qobject_cast<QAbstractScrollArea*>(w)) return w->size();
    if (auto* button = qobject_cast<QPushButton*>(w)) return w->size().expandedTo(captionRoom(button));
    // A wrapping text keeps its width and takes the lines it needs.
    if (w->hasHeightForWidth()) return QSize(w->width(), std::max(w->height(), w->heightForWidth(w->width())));
    const QSize hint = w->sizeHint();
    return hint.isValid() ? w->size().expandedTo(hint) : w->size();
}

// Where the children of a container may go.
QRect roomOf(QWidget* container) {
    if (auto* box = qobject_cast<QGroupBox*>(container)) return box->contentsRect();
    return container->rect();
}

}  // namespace

QSize captionRoom(const QPushButton* button) {
    const QStyle* style = button->style();
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    const int around = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                       2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    return QSize(text.width() + around, button->sizeHint().height());
}

void keepDesignSize(QWidget* control) { control->setProperty(kKeepDesign, true); }
bool keepsDesignSize(const QWidget* control) { return control->property(kKeepDesign).toBool(); }

QSize fitChildren(QWidget* container) {
    std::vector<QWidget*> controls = controlsOf(container);
    for (QWidget* w : controls) {
        if (holdsControls(w) && !controlsOf(w).empty()) w->resize(w->size().expandedTo(fitChildren(w)));
        else w->resize(needOf(w));
    }
    // Below a group box's title and inside its frame.
    const QRect room = roomOf(container);
    int down = 0, right = 0;
    if (qobject_cast<QGroupBox*>(container)) for (QWidget* w : controls) {
        down = std::max(down, room.top() - w->y());
        right = std::max(right, room.left() - w->x());
    }
    for (QWidget* w : controls) w->move(w->x() + right, w->y() + down);

    // Top to bottom, left to right: a control that overlaps one placed
    // before it moves beside it when both start on the same line, otherwise
    // below it, and everything that starts lower moves down with it.
    std::stable_sort(controls.begin(), controls.end(), [](QWidget* a, QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (size_t i = 0; i < controls.size(); ++i) {
        QWidget* w = controls[i];
        for (size_t j = 0; j < i; ++j) {
            const QRect placed = controls[j]->geometry();
            if (!placed.intersects(w->geometry())) continue;
            if (placed.y() == w->y()) {
                w->move(placed.right() + 1 + kGap, w->y());
            } else {
                const int by = placed.bottom() + 1 + kGap - w->y();
                const int from = w->y();
                for (size_t k = i; k < controls.size(); ++k)
                    if (controls[k]->y() >= from) controls[k]->move(controls[k]->x(), controls[k]->y() + by);
            }
        }
    }
    // As much room after the lowest and the rightmost control as there was
    // before the first ones, at least the frame's.
    QRect used;
    for (QWidget* w : controls) used |= w->geometry();
    const int marginRight = container->width() - room.right() - 1;
    const int marginBottom = container->height() - room.bottom() - 1;
    QSize need(used.right() + 1 + std::max(marginRight, kGap * 2), used.bottom() + 1 + std::max(marginBottom, kGap * 2));
    if (auto* box = qobject_cast<QGroupBox*>(container)) need = need.expandedTo(box->minimumSizeHint());
    return need;
}

}  // namespace howa
