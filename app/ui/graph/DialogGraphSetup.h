#pragma once
// The "Oscilloscope Setup" dialog: edits the graph page's settings record in
// place and announces every change, upon which the page applies the whole
// record to the graph.

#include "GraphData.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace QARN {

class QwtComboBox;

class DialogGraphSetup : public QDialog {
    Q_OBJECT
public:
    DialogGraphSetup(QWidget* parent, GraphData& data);
    ~DialogGraphSetup() override;

    // Shows the record's values in the controls.
    void updateDialog();

signals:
    void signalChanged();

public slots:
    void slotBackgroundColor();
    void slotGridColor();
    void slotLabelColor();
    void slotLabelBackColor();
    void slotGridOn(int state);
    void slotCursorOn(int state);
    void slotCursorMode(int mode);
    void slotLegendOn(int state);
    void slotAutoscaleOn(int state);
    void slotYmin(const QString& text);
    void slotYmax(const QString& text);
    void slotClose();

private:
    void chooseColor(QString& field);

    GraphData& mData;
    QPushButton* mBackColor = nullptr;
    QPushButton* mGridColor = nullptr;
    QPushButton* mLabelColor = nullptr;
    QPushButton* mLabelBackColor = nullptr;
    QCheckBox* mGridOn = nullptr;
    QCheckBox* mCursorOn = nullptr;
    QwtComboBox* mCursorMode = nullptr;
    QCheckBox* mLegendOn = nullptr;
    QCheckBox* mAutoscaleOn = nullptr;
    QLineEdit* mYmin = nullptr;
    QLineEdit* mYmax = nullptr;
    QPushButton* mClose = nullptr;
};

} // namespace QARN
