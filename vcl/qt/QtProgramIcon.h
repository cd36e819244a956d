// The program's icon: pictures of the usual sizes, drawn from its SVG at
// build time and kept as bare pixels in this library's resources.
#pragma once

#include <QIcon>

// Makes the pictures known to Qt; before the first QtProgramIcon.
void QtInitProgramIconResource();

// The icon, each size read from the resources when it is asked for.
QIcon QtProgramIcon();
