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

std::string FileListBox::at(int index) const {
    QListWidgetItem* it = item(index);
    return it ? it->text().toStdString() : std::string();
}

void FileListBox::append(const std::string& path) { addItem(QString::fromStdString(path)); }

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

void FileListBox::RemoveListItem(int index) {
    delete takeItem(index);
    QString widest;
    for (int i = QListWidget::count() - 1; i >= 0; --i) {
        const QString text = item(i)->text();
        if (textWidth(text) > textWidth(widest)) widest = text;
    }
    setHorizontalExtent(textWidth(widest) + 3);
    mstrLongestItem = widest;
}

void FileListBox::markDuplicate(int index) {
    if (QListWidgetItem* current = currentItem()) current->setSelected(false);
    setCurrentRow(index, QItemSelectionModel::NoUpdate);
    item(index)->setSelected(true);
}

void FileListBox::considerWidth(const std::string& path) {
    const QString text = QString::fromStdString(path);
    if (textWidth(text) > textWidth(mstrLongestItem)) mstrLongestItem = text;
}

void FileListBox::repaint() { viewport()->repaint(); }

void FileListBox::removeSelected() {
    if (!userRemovals_) return;
    QListWidgetItem* current = currentItem();
    if (!current || current->text().isEmpty()) return;
    QString widest;
    for (int i = QListWidget::count() - 1; i >= 0; --i) {
        QListWidgetItem* it = item(i);
        if (it->isSelected()) {
            delete takeItem(i);
        } else if (textWidth(it->text()) > textWidth(widest)) {
            widest = it->text();
        }
    }
    setHorizontalExtent(textWidth(widest) + 3);
    mstrLongestItem = widest;
}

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
        if (under) {
            QListWidget::mousePressEvent(event);
        } else {
            setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
            setCurrentIndex(QModelIndex());
            clearSelection();
        }
        return;
    }
    if (event->button() == Qt::RightButton && under) {
        if (selectedItems().size() < 2)
            if (QListWidgetItem* current = currentItem()) current->setSelected(false);
        setCurrentItem(under, QItemSelectionModel::NoUpdate);
        under->setSelected(true);
        emit popupRequested(event->globalPosition().toPoint());
    }
}

}  // namespace howa
