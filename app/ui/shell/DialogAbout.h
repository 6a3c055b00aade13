#pragma once
// The about dialog: which program and version runs, who makes and
// distributes it (tab "About"), and the licences under which it uses its
// libraries, fonts and data (tab "3rd party", one page per licence file of
// the resource directory ":/ThirdLicenses").

#include <QDialog>

class QPushButton;
class QTabWidget;
class QToolBox;

class DialogAbout : public QDialog
{
    Q_OBJECT
public:
    explicit DialogAbout(QWidget* parent);

    // Adds a page to the licence tool box for every file of ":/ThirdLicenses",
    // in the order of their names (case ignored): the file's first line is
    // the page's title, every further line a line of HTML.
    void updateLicenses();

    QTabWidget* tabs() const { return mTabs; }
    QToolBox* licences() const { return mLicences; }
    QPushButton* closeButton() const { return mClose; }

public slots:
    void slotClose();

private:
    QWidget* buildAboutPage();

    QTabWidget* mTabs = nullptr;
    QToolBox* mLicences = nullptr;
    QPushButton* mClose = nullptr;
};
