#include "shell/mainwindow/modOpenNamedFile.h"

#include "browser/PreviewPane.h"
#include "core/setup/modSetup.h"
#include "platform/imagebox/ImageBoxView.h"
#include "shell/mainwindow/frmMain.h"

#include <QFileInfo>
#include <QTimer>

namespace picbasket {

void subOpenNamedFile(frmMain& window, const QString& path) {
    const QFileInfo file(path);
    // The window opens its tree at the last folder on its first resize.
    Setup.LastFolder = file.absolutePath();
    const QString absolute = file.absoluteFilePath();
    QTimer::singleShot(0, &window, [&window, absolute] {
        PreviewPane& preview = window.previewPane();
        preview.fncReadFile(absolute, preview.box()->box());
    });
}

} // namespace picbasket
