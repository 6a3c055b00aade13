#pragma once
// One block of the fault-matrix page: the matrix's name, its fault-time bar
// (when any bit of type Info, Warning or Fault was set over the whole
// record, and a cursor at the replay time) and a row of 32 cells, bit 31 on
// the left, each coloured by its bit's error type and lit while the bit is
// set in the fault word in force. What they show comes from a
// FaultMatrixTimeline; the widgets only paint it.

#include "FaultMatrixTimeline.h"

#include <QFrame>
#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class QTableWidget;

// One cell: a fault's name written upwards on its type's colour.
class WidgetErrorItem : public QWidget {
    Q_OBJECT
public:
    explicit WidgetErrorItem(QWidget* parent = nullptr);

    void setType(int type);
    // Repaints only when the state changes.
    void setErrorState(bool active);
    void setText(const QString& text);

    int type() const { return mType; }
    bool isActive() const { return mActive; }
    const QString& text() const { return mText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString mText;
    int mType = 0;
    bool mActive = true;
};

namespace QARN {

struct RecordData;

// The fault-time bar: three bands of equal height over the record's time.
class WidgetErrorTime : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;

    WidgetErrorTime(const FaultMatrixTimeline& timeline, QWidget* parent = nullptr);

    // Stores the time and repaints.
    void setTime(double t);
    double time() const { return mTime; }
    // The pixel column of a time on this bar.
    int getX(double t) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const FaultMatrixTimeline& mTimeline;  // the block's
    double mTime = 0.0;
};

class WidgetFaultMatrix : public QFrame {
    Q_OBJECT
public:
    explicit WidgetFaultMatrix(QWidget* parent = nullptr);

    void setData(const FaultMatrix& matrix);
    // Stores the record (not owned) and rebuilds the bands; the cells
    // change at the next setTime.
    void updateRecord(RecordData* record);
    void setTime(double t);

    int id() const { return mTimeline.id(); }
    const FaultMatrixTimeline& timeline() const { return mTimeline; }
    QLabel* title() const { return mTitle; }
    WidgetErrorTime* timeBar() const { return mTimeBar; }
    QTableWidget* table() const { return mTable; }
    // The cell of a bit (0 .. 31); null before setData.
    WidgetErrorItem* cell(int bit) const { return mCells[static_cast<std::size_t>(bit)]; }

    // The cells' column width for a table `tableWidth` pixels wide.
    static int columnWidth(int tableWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FaultMatrixTimeline mTimeline;
    QLabel* mTitle = nullptr;
    WidgetErrorTime* mTimeBar = nullptr;
    QTableWidget* mTable = nullptr;
    std::array<WidgetErrorItem*, FaultMatrixTimeline::kBits> mCells{};
};

} // namespace QARN
