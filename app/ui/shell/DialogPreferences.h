#pragma once
// The "Preferences" window: one page, "General", with the language of the
// user interface and the font size. A language choice is stored at once and
// takes effect at the next start (the user may restart now); a font size is
// applied to every widget at once and stored.

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace QARN {

class Property;
class QwtComboBox;

class DialogPreferences : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMinFontSize = 8;
    static constexpr int kMaxFontSize = 20;

    explicit DialogPreferences(QWidget* parent);

    // Shows the stored language and font size. A stored size that the box
    // shows differently from before is applied and stored again, as if
    // chosen (the box starts at 8, so building the window applies it).
    void fillDialog();

    QListWidget* pageList() const { return mPageList; }
    QStackedWidget* pageStack() const { return mPageStack; }
    QwtComboBox* languageBox() const { return mLanguage; }
    QSpinBox* fontSizeBox() const { return mFontSize; }
    QPushButton* okButton() const { return mOk; }

public slots:
    void slotChangePage(QListWidgetItem* current, QListWidgetItem* previous);
    void slotLanguage(const QString& value);
    void slotFont(int size);
    void slotClose();

signals:
    void signalLanguageChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Property& mSettings;
    bool mFilling = false;
    QListWidget* mPageList = nullptr;
    QStackedWidget* mPageStack = nullptr;
    QwtComboBox* mLanguage = nullptr;
    QSpinBox* mFontSize = nullptr;
    QPushButton* mOk = nullptr;
};

} // namespace QARN
