#include "file_list_box.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUrl>

namespace howa {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // until the extent asks for it
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setTextElideMode(Qt::ElideNone);
}

void FileListBox::insertEntry(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    addItem(shown);
    // Each entry carries its size: the list then lays itself out after every
    // removal without shaping the text of every remaining entry again. The
    // style's padding and row height come from the first entry's real hint.
    QListWidgetItem* entry = item(count() - 1);
    const int width = textWidth(shown);
    if (rowHeight_ == 0) {
        const QSize styled = itemDelegate()->sizeHint(viewOptionsFor(entry), indexFromItem(entry));
        rowHeight_ = styled.height();
        padding_ = std::max(0, styled.width() - width);
    }
    entry->setSizeHint(QSize(width + padding_, rowHeight_));
}

QStyleOptionViewItem FileListBox::viewOptionsFor(QListWidgetItem*) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return option;
}

void FileListBox::removeEntry(int index) { delete takeItem(index); }

void FileListBox::setCurrentEntry(int index) {
    if (index < 0) {
        setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
        setCurrentIndex(QModelIndex());
    } else {
        setCurrentRow(index, QItemSelectionModel::NoUpdate);
    }
}

int FileListBox::textWidth(const QString& text) const { return fontMetrics().horizontalAdvance(text); }

void FileListBox::setHorizontalExtent(int pixels) {
    extent_ = pixels;
    updateGeometries();
}

void FileListBox::updateGeometries() {
    QListWidget::updateGeometries();
    // The list scrolls as far as its extent says, not as far as its items.
    // Whether the bar shows is decided here too, against the viewport's
    // width: left to the base, the bar would follow the items' range, be
    // switched off and on again at each pass, and each switch would lay the
    // list out anew without end. The viewport's width depends only on the
    // vertical bar, which the horizontal one can only bring in, never take
    // away, so the choice settles.
    const int page = viewport()->width();
    const Qt::ScrollBarPolicy policy = extent_ > page ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, qMax(0, extent_ - page));
    bar->setPageStep(page);
}

void FileListBox::repaintEntries() { viewport()->update(); }

void FileListBox::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    else event->ignore();
}

void FileListBox::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    else event->ignore();
}

void FileListBox::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    if (!paths.empty()) emit filesDropped(paths);
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        removeSelected();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
    QListWidgetItem* under = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        // Over an entry the list box's own behaviour.
        if (under) QListWidget::mousePressEvent(event);
        else rules_.leftDownOnBlank();
    } else if (event->button() == Qt::RightButton) {
        if (rules_.rightDownOn(under ? row(under) : -1)) emit popupRequested(event->globalPosition().toPoint());
    }
}

}  // namespace howa
