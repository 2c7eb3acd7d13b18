#pragma once
#include <QString>

namespace picbasket {

class frmMain;

// The file named on the command line (a file manager's "Open with", the desktop
// entry's %f) is shown: the folder tree opens at its folder and the preview loads
// it once events run, saying why when it cannot. Called after Form_Load and before
// the window is first shown.
void subOpenNamedFile(frmMain& window, const QString& path);

// A file handed over by a second start (a file manager's "Open with" while the
// program runs) is shown as at start: the folder tree goes to its folder, whose
// listing selects its row, and the preview loads it; the window comes to the front.
void subShowHandedFile(frmMain& window, const QString& path);

} // namespace picbasket
