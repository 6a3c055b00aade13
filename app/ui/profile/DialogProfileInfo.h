#pragma once
// The profile information window: name, version, id and comment of the
// loaded parameter profile and the names of its variants, and the link
// "Install New Profile", which installs a chosen file as the program's
// Profile.xml and tells the main window to load it.

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

class DialogProfileInfo : public QDialog
{
    Q_OBJECT
public:
    explicit DialogProfileInfo(QWidget* parent);

    // Replaces the view's text by the profile's information; the profile's
    // texts are shown as text, never as markup.
    void fillProfileInfo();

    QTextEdit* view() const { return mView; }
    QLabel* installLink() const { return mLink; }
    QPushButton* closeButton() const { return mClose; }

public slots:
    // Only the link target "Install" does anything.
    void slotLink(const QString& command);
    void slotClose();

signals:
    // A new profile file has been installed.
    void signalProfileChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextEdit* mView = nullptr;
    QLabel* mLink = nullptr;
    QPushButton* mClose = nullptr;
};
