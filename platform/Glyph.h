// Pictures from files for buttons and labels, and where data files are found.
#pragma once

#include <QString>

class QAbstractButton;
class QLabel;

// Loads a picture file into the button's icon, icon size = picture size.
// On failure the button is left as it was, *error (if given) says why:
//   Cannot open file "<path>". <system reason>
//   "<path>" is not a valid picture. <reader's reason>
bool LoadGlyph(QAbstractButton* button, const QString& path, QString* error);
// The same for a label's pixmap. A label whose property "transparent" is
// true shows through wherever the picture has its lower left pixel's colour.
bool LoadPicture(QLabel* label, const QString& path, QString* error);

// Where a data file of the program is: the relative path itself if the file
// is in the current directory, else <executable's dir>/data/<relative> if it
// exists there, else <executable's dir>/../share/veltconfig/<relative> if it
// exists there, else the relative path (so an error names it). Backslashes
// are taken as separators; an absolute path is returned as given.
QString DataPath(const QString& relative);
