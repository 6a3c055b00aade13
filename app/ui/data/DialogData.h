#pragma once
// The data window: the analysis pages behind a tab bar, the map beside them
// in a splitter, the date-time and clock read-outs and the replay controls.
// It owns the replay time, the one time every page shows, and the replay
// clock that advances it; a pick on one page moves all the others.
//
// The pages are driven through DataPages: the replay time reaches every
// page through one call, the record and profile calls in their orders.

#include "DataPages.h"

#include <QTimer>
#include <QWidget>

class QButtonGroup;
class QDoubleSpinBox;
class QLCDNumber;
class QSlider;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTime;
class QTimeEdit;
class QToolButton;

namespace QARN {

class DialogDataErrorMatrix;
class DialogDataGraph;
class DialogDataLimit;
class DialogDataStatistic;
class DialogDataTable;
class DialogDataView;
class DialogDataWarning;
struct RecordData;

class DialogData : public QWidget {
    Q_OBJECT
public:
    enum ReplayState { Stopped = 0, Running = 1, Paused = 2 };
    static constexpr int kTickMs = 20;

    explicit DialogData(QWidget* parent);

    // The main window's calls: a record was loaded, the selection, unit
    // system or variant changed, a profile was loaded.
    void updateRecord();
    void updateProfile();
    void loadProfile();
    void setQarnMode(int mode);

    int replayState() const { return mReplayState; }
    double replayTime() const { return mReplayTime; }
    double replaySpeed() const { return mReplaySpeed; }

    // For the main window's layout and for tests.
    QTabBar* tabBar() const { return mTabs; }
    QStackedWidget* pages() const { return mPages; }
    QSplitter* splitter() const { return mSplitter; }
    DialogDataTable* tablePage() const { return mTable; }
    DialogDataGraph* graphPage() const { return mGraph; }
    DialogDataErrorMatrix* faultMatrixPage() const { return mFaultMatrix; }
    DialogDataLimit* limitPage() const { return mLimit; }
    DialogDataWarning* warningPage() const { return mWarning; }
    DialogDataStatistic* statisticPage() const { return mStatistic; }
    DialogDataView* viewPage() const { return mView; }
    QWidget* mapPage() const { return mMap; }
    QLCDNumber* dateTimeDisplay() const { return mDateTimeLcd; }
    QLCDNumber* timeDisplay() const { return mTimeLcd; }
    QToolButton* replayButton() const { return mReplayButton; }
    QToolButton* stopButton() const { return mStopButton; }
    QSlider* positionSlider() const { return mPositionSlider; }
    QTimeEdit* timeEditor() const { return mTimeEdit; }
    QSlider* speedSlider() const { return mSpeedSlider; }
    QDoubleSpinBox* speedSpinBox() const { return mSpeedSpin; }
    const QTimer& replayTimer() const { return mTimer; }

public slots:
    void slotReplayMode();
    void slotReplayStop();
    void slotTimeoutReplay();
    void slotReplaySpeed(int value);
    void slotReplaySpeed(double value);
    void slotSlider(int value);
    void slotValue(const QTime& time);
    void slotCursor(float time, double value);
    void slotTableTime(double t);
    void slotLimitTime(double t);
    void slotWarningTime(double t);
    void slotMapType(int type);

private:
    void buildPages();
    QLayout* buildTopRow();
    QLayout* buildDisplays();
    QLayout* buildControls();
    void updateControls();
    void updateDisplay();
    void updateTime();
    // A pick on one page: the replay time moves there and the other pages
    // follow.
    void picked(PageId picker, double t);
    RecordData* record() const;

    int mReplayState = Stopped;
    double mClockReference = 0.0;
    double mReplayTime = 0.0;
    double mReplaySpeed = 1.0;
    bool mRefresh = false;  // set while updateDisplay writes the read-outs
    QTimer mTimer;

    QTabBar* mTabs = nullptr;
    QButtonGroup* mMapButtons = nullptr;
    QSplitter* mSplitter = nullptr;
    QStackedWidget* mPages = nullptr;
    DataPages mPageSet;
    DialogDataTable* mTable = nullptr;
    DialogDataGraph* mGraph = nullptr;
    DialogDataErrorMatrix* mFaultMatrix = nullptr;
    DialogDataLimit* mLimit = nullptr;
    DialogDataWarning* mWarning = nullptr;
    DialogDataStatistic* mStatistic = nullptr;
    DialogDataView* mView = nullptr;
    QWidget* mMap = nullptr;  // the map page's place beside the others
    QLCDNumber* mDateTimeLcd = nullptr;
    QLCDNumber* mTimeLcd = nullptr;
    QToolButton* mReplayButton = nullptr;
    QToolButton* mStopButton = nullptr;
    QSlider* mPositionSlider = nullptr;
    QTimeEdit* mTimeEdit = nullptr;
    QSlider* mSpeedSlider = nullptr;
    QDoubleSpinBox* mSpeedSpin = nullptr;
};

} // namespace QARN
