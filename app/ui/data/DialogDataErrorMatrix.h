#pragma once
// The "Fault Matrix" page: one block per fault matrix of the loaded profile,
// stacked in profile order in a scroll area. Every block follows the record
// and the replay time, also a later one with the same identifier as an
// earlier one (both show the same words).

#include <QWidget>

#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace QARN {

struct RecordData;
class WidgetFaultMatrix;

class DialogDataErrorMatrix : public QWidget {
    Q_OBJECT
public:
    explicit DialogDataErrorMatrix(QWidget* parent = nullptr);

    // Rebuilds the blocks from the profile's fault matrices.
    void loadProfile();
    void updateRecord(RecordData* record);
    void setTime(double t);
    // A changed selection, unit or variant does not touch the matrices.
    void updateProfile() {}

    const std::vector<WidgetFaultMatrix*>& blocks() const { return mBlocks; }
    QScrollArea* scrollArea() const { return mScroll; }

private:
    QScrollArea* mScroll = nullptr;
    QVBoxLayout* mContent = nullptr;
    std::vector<WidgetFaultMatrix*> mBlocks;  // in profile order, owned by the content widget
};

} // namespace QARN
