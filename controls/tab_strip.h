// cTabStrip: a row of tabs filling a host widget. It tells its owner when
// the user picks another tab (Click) and where the pages go below the tabs
// (the client area, in twips of the host's container).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTabBar>
#include <QWidget>
#include <cstdint>

namespace howa {

class cTabStrip : public QObject {
    Q_OBJECT
public:
    cTabStrip() = default;
    // Gives the host back as it was: no tabs, no events from it any more.
    ~cTabStrip() override;

    // 0 tabs, 1 buttons, 2 flat buttons; both take effect when attached.
    void Style(int32_t intNewStyle) { mlngStyle = intNewStyle; }
    void HotTracking(bool blnNewValue) { mblnHotTracking = blnNewValue; }
    // Attaches to the host: the tab row is created inside it and follows its size.
    void PictureBox(QWidget* ctlNewPictureBox);

    // Inserts a tab before position lngIndex (0-based); returns its index.
    int TabsAdd(int lngIndex, const QString& strCaption);
    int16_t TabsCount() const;
    // 1-based; 0 when none. Setting it raises no Click.
    int16_t SelectedItem() const;
    void SelectedItem(int16_t intNewValue);

    double ClientLeft() const { return msngClientLeft; }
    double ClientTop() const { return msngClientTop; }
    double ClientWidth() const { return msngClientWidth; }
    double ClientHeight() const { return msngClientHeight; }

    QTabBar* tabBar() const { return mTabs; }

signals:
    // The user chose another tab.
    void Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControl();
    void destroyControl();
    void computeClientArea();

    QPointer<QWidget> mctlPictureBox;
    QTabBar* mTabs = nullptr;
    int32_t mlngStyle = 0;
    bool mblnHotTracking = false;
    bool mblnQuiet = false;  // our own changes of the current tab raise no Click
    double msngClientLeft = 0, msngClientTop = 0, msngClientWidth = 0, msngClientHeight = 0;
};

}  // namespace howa
