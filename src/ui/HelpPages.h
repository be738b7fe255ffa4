#pragma once
// Opens the help pages in the desktop's browser (QDesktopServices): the
// table of contents, the index of terms, the help on help, and the section
// of a context number. A number without a section, or whose page is
// missing, opens the table of contents; without any help pages the user is
// told so.

#include <QString>
#include <QUrl>

#include "app/HelpTopics.h"

class QWidget;

// The folder holding the help pages; empty when none is found.
QString HelpFolder();
// The address of a page and anchor of the help folder; invalid without one.
QUrl HelpUrl(const CHelpLocation& location);

void ShowHelpContext(QWidget* parent, int context);
void ShowHelpContents(QWidget* parent);
void ShowHelpSearch(QWidget* parent);
void ShowHelpUsing(QWidget* parent);
