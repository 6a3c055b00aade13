#pragma once
// The instrument view: the monitoring unit's own panel, a display
// definition run by the display runtime, fed with the recorded values at
// the replay time. The definition is loaded, started and sized at the first
// paint, with this widget's context current (the runtime makes its fonts in
// the context current while it loads), and drawn scaled to fit, centred on
// white. Variables are set at every setTime, on a profile change and once a
// second; the runtime's data thread animates the instruments from them.
// While the page is hidden its panel is stopped (no data thread samples
// for a page no one sees) and nothing is sent; shown again, it is started
// and sent the values of the time. GUI thread only; the runtime's data
// thread lives behind the panel.

#include "PanelView.h"
#include "InstrumentVariables.h"
#include "PanelFit.h"

#include <QOpenGLWidget>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace QARN {

struct RecordData;

class DialogDataView : public QOpenGLWidget {
    Q_OBJECT
public:
    using ViewParameter = QARN::ViewParameter;
    static constexpr int kRefreshMs = 1000;
    static constexpr const char* kPanelFile = "views/instruments.v";

    // The program's page: the display runtime's view with the panel of the
    // resource directory.
    explicit DialogDataView(QWidget* parent);
    // The given panel, loaded from the given file at the first paint; the
    // page owns it and frees it with its own context current.
    DialogDataView(QWidget* parent, std::unique_ptr<PanelView> panel, std::string panelFile);
    ~DialogDataView() override;

    // The values come from the card container's working record.
    void updateRecord(RecordData*) {}
    void updateProfile();
    void setTime(double t);
    void updateView();

    double time() const { return mTime; }
    const std::vector<ViewParameter>& parameters() const { return mVariables.parameters(); }
    const PanelFit& fit() const { return mFit; }
    bool initialised() const { return mInitialised; }
    // The panel runs (with its data thread): from the first paint while
    // the page is shown.
    bool panelRunning() const { return mRunning; }
    const QTimer& refreshTimer() const { return mTimer; }

public slots:
    void slotTimeoutUpdate();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void init();

    std::unique_ptr<PanelView> mPanel;
    std::string mPanelFile;
    InstrumentVariables mVariables;
    double mTime = 0.0;
    PanelFit mFit;
    bool mInitialised = false;
    bool mRunning = false;
    bool mStopped = false;  // stopped while hidden, to be started when shown
    QTimer mTimer;
};

} // namespace QARN
