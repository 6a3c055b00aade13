#pragma once
// The map page: the moving map with the loaded record's flight path and
// the aircraft at the replay time, a translucent tool bar at the top left
// with the follow switch "Center AC", and at the top right the selected
// parameters with their values at the replay time, coloured by their
// threshold state. The page owns the state it shares with the map widget
// and is the only one that sets the aircraft's position.
#include "MapContext.h"
#include "ProfileTypes.h"
#include "RecordData.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

class QAction;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QToolBar;
class QVBoxLayout;

namespace QARN {

class WidgetMap;

class DialogDataMap : public QWidget {
    Q_OBJECT
public:
    // One row of the value panel.
    struct DataEntry {
        ProfileParameter parameter;  // a copy, decoded by the card container
        QLabel* name = nullptr;      // owned by the panel
        QLabel* value = nullptr;
        QString shownStyle;          // what the value label shows, to skip unchanged updates
        QString shownText;
    };

    explicit DialogDataMap(QWidget* parent);

    void updateRecord(RecordData* record);
    void updateProfile();
    void setTime(double t);
    FlightPathPoint calcPositionAtTime(double t) const;

    MapContext& context() { return mContext; }
    WidgetMap* mapWidget() const { return mMap; }
    QAction* centerAction() const { return mCenter; }
    QWidget* overlay() const { return mOverlay; }
    QWidget* valuePanel() const { return mPanel; }
    const std::vector<DataEntry>& entries() const { return mEntries; }
    int panelHeight() const { return mPanelHeight; }

public slots:
    void slotCommandToggled(int id, bool on);
    void slotUpdateMode();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillDataLabel();
    void fillDataValue();
    // Places the overlay and the value panel over the map.
    void updateGeometry();

    MapContext mContext;
    RecordData* mRecord = nullptr;
    double mTime = 0.0;
    std::vector<DataEntry> mEntries;
    int mPanelHeight = 10;
    int mScale = 1;
    int mWidth = 0;

    WidgetMap* mMap = nullptr;
    QWidget* mOverlay = nullptr;
    QVBoxLayout* mOverlayLayout = nullptr;
    QToolBar* mToolBar = nullptr;
    QAction* mCenter = nullptr;
    QButtonGroup* mButtons = nullptr;
    QWidget* mPanel = nullptr;
    QGridLayout* mPanelLayout = nullptr;
};

} // namespace QARN
