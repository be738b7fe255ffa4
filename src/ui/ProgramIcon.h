#pragma once
// The program's icon, drawn from the same SVG the desktop integration
// installs, at the sizes window decorations and task bars ask for.

#include <QIcon>

QIcon ProgramIcon();
