// lstFile: the work list as a Qt list box, the view of FileListRules. Drops
// of files, the Delete key and the mouse reach the rules from here; the
// horizontal scroll range is the one the rules set.
#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "app/core/file_list_rules.h"

namespace howa {

// Calls run both ways: the FileList side forwards to rules_, and rules_ draws through the
// ListBoxView side. count() hides QListWidget's own and gives the rules' number. insertEntry looks
// up its new item at count() - 1, so the rules must already count an entry when they ask for it to
// be inserted.
class FileListBox : public QListWidget, public FileList, public ListBoxView {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    FileListRules& rules() { return rules_; }

    // FileList, as the rules keep it.
    int count() const override { return rules_.count(); }
    std::string at(int index) const override { return rules_.at(index); }
    void append(const std::string& path) override { rules_.append(path); }
    void RemoveListItem(int index) override { rules_.RemoveListItem(index); }
    void markDuplicate(int index) override { rules_.markDuplicate(index); }
    void considerWidth(const std::string& path) override { rules_.considerWidth(path); }
    void applyWidth() override { rules_.applyWidth(); }
    void repaint() override { rules_.repaint(); }

    // ListBoxView
    void insertEntry(const std::string& text) override;
    // Takes the item out of the list and deletes it, since takeItem hands its ownership to the
    // caller.
    void removeEntry(int index) override;
    int textWidth(const std::string& text) const override { return textWidth(QString::fromStdString(text)); }
    void setHorizontalExtent(int pixels) override;
    // Gives -1 when no entry is current.
    int currentEntry() const override { return currentRow(); }
    // A negative index leaves no current entry; otherwise the current entry moves without changing
    // the selection.
    void setCurrentEntry(int index) override;
    // The index must name an existing row: item() gives null outside the list, and the result is
    // used unchecked here and in setSelected.
    bool isSelected(int index) const override { return item(index)->isSelected(); }
    void setSelected(int index, bool selected) override { item(index)->setSelected(selected); }
    int selectedCount() const override { return static_cast<int>(selectedItems().size()); }
    void repaintEntries() override;

    void removeSelected() { rules_.removeSelected(); }
    int horizontalExtent() const { return extent_; }
    QString longestItem() const { return QString::fromStdString(rules_.longestItem()); }
    int textWidth(const QString& text) const;
    void setUserRemovals(bool allowed) { rules_.setUserRemovals(allowed); }

signals:
    // Sent with local files only, and not at all when a drop holds none.
    void filesDropped(const std::vector<std::string>& paths);
    void popupRequested(const QPoint& globalPos);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Qt calls this at its own layout passes, which would put the items' scroll range back; the
    // override sets the range from extent_ again each time.
    void updateGeometries() override;

private:
    QStyleOptionViewItem viewOptionsFor(QListWidgetItem* entry) const;

    // Holds a reference to this box as its view, so the two live and end together.
    FileListRules rules_{*this};
    int extent_ = 0;
    // Zero means not measured yet: the first entry inserted sets both values, and later entries
    // reuse them.
    int rowHeight_ = 0, padding_ = 0;
};

}  // namespace howa
