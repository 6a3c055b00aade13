#pragma once
#include <QDialog>

// The help window: an empty dialog shown by the help command.
class DialogHelp : public QDialog
{
    Q_OBJECT
public:
    explicit DialogHelp(QWidget* parent);
};
