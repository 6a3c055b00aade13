/*
 * Defines the help window's constructor, which only passes the parent and dialog flag on to
 * QDialog.
 */
#include "DialogHelp.h"

DialogHelp::DialogHelp(QWidget* parent) : QDialog(parent, Qt::Dialog)
{
}
