// lstFile: the work list as a list box. Drops of files, the Delete key, the
// mouse rules of the pop-up menu and a horizontal scroll range that fits the
// widest entry.
#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "app/core/file_list.h"

namespace howa {

class FileListBox : public QListWidget, public FileList {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    // FileList
    int count() const override { return QListWidget::count(); }
    std::string at(int index) const override;
    void append(const std::string& path) override;
    void RemoveListItem(int index) override;
    void markDuplicate(int index) override;
    void considerWidth(const std::string& path) override;
    void applyWidth() override { setHorizontalExtent(textWidth(mstrLongestItem) + 3); }
    void repaint() override;

    // Removes the selected entries when there is a current entry.
    void removeSelected();

    // The scroll width in pixels (0: no horizontal scrolling).
    int horizontalExtent() const { return extent_; }
    void setHorizontalExtent(int pixels);
    const QString& longestItem() const { return mstrLongestItem; }
    int textWidth(const QString& text) const;

    // Entries may be removed by the user (not while a run works on them).
    void setUserRemovals(bool allowed) { userRemovals_ = allowed; }

signals:
    void filesDropped(const std::vector<std::string>& paths);
    void popupRequested(const QPoint& globalPos);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void updateGeometries() override;

private:
    QString mstrLongestItem;
    int extent_ = 0;
    bool userRemovals_ = true;
};

}  // namespace howa
