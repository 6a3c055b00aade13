#pragma once
// The "Graph" page of the data window: a tool bar of commands above one
// graph widget. It puts every sample of the selected parameters into the
// graph, keeps the replay time inside the visible window and reports cursor
// picks back. It owns the oscilloscope settings and their setup dialog.

#include "GraphData.h"

#include <QTimer>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class WidgetGraphBase;

namespace QARN {

class DialogGraphSetup;
struct ProfileParameter;
struct RecordData;

class DialogDataGraph : public QWidget {
    Q_OBJECT
public:
    // Only thirty slots exist; later selected parameters are not shown.
    static constexpr unsigned int kSlots = 30;
    // Held command when no button is down.
    static constexpr int kNoCommand = 99;

    explicit DialogDataGraph(QWidget* parent = nullptr);
    ~DialogDataGraph() override;

    void updateRecord(RecordData* record);
    void updateProfile();
    void setTime(double t);

    // For the data window and tests.
    WidgetGraphBase* graph() const { return mGraph; }
    GraphData& graphData() { return mGraphData; }
    DialogGraphSetup* setupDialog() const { return mSetup; }
    QAbstractButton* commandButton(int id) const;

signals:
    void signalCursor(float time, double value);

public slots:
    void slotCommandPress(int id);
    void slotCommandRelease(int id);
    void slotTimeout();
    void slotManMode();
    void slotGraphSetup();

private:
    void fillIndex(int slot, ProfileParameter& parameter);
    void updateControls();
    void saveSnapshot();
    void showWholeRecord();
    QWidget* createToolBar();

    GraphData mGraphData;
    int mCommand = kNoCommand;
    QTimer mZoomTimer;
    RecordData* mRecord = nullptr;
    DialogGraphSetup* mSetup = nullptr;
    QButtonGroup* mButtons = nullptr;
    WidgetGraphBase* mGraph = nullptr;
};

} // namespace QARN
