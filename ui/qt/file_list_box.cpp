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
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setTextElideMode(Qt::ElideNone);
}

void FileListBox::insertEntry(const std::string& text) { addItem(QString::fromStdString(text)); }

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
    QScrollBar* bar = horizontalScrollBar();
    const int page = viewport()->width();
    bar->setRange(0, qMax(0, extent_ - page));
    bar->setPageStep(page);
}

void FileListBox::repaintEntries() { viewport()->repaint(); }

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
