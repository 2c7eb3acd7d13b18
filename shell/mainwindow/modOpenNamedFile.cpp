#include "shell/mainwindow/modOpenNamedFile.h"

#include "browser/FolderPane.h"
#include "browser/PreviewPane.h"
#include "core/setup/modSetup.h"
#include "platform/foldertree/FolderTreeview.h"
#include "platform/imagebox/ImageBoxView.h"
#include "shell/mainwindow/frmMain.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace picbasket {

namespace {

void previewSoon(frmMain& window, const QString& absolute) {
    QTimer::singleShot(0, &window, [&window, absolute] {
        PreviewPane& preview = window.previewPane();
        preview.fncReadFile(absolute, preview.box()->box());
    });
}

} // namespace

void subOpenNamedFile(frmMain& window, const QString& path) {
    const QFileInfo file(path);
    // The window opens its tree at the last folder on its first resize; the listing
    // of that folder selects the file's row.
    Setup.LastFolder = file.absolutePath();
    const QString absolute = file.absoluteFilePath();
    window.folderPane().selectWhenListed(absolute);
    previewSoon(window, absolute);
}

void subShowHandedFile(frmMain& window, const QString& path) {
    const QFileInfo file(path);
    const QString absolute = file.absoluteFilePath();
    FolderPane& folder = window.folderPane();
    folder.selectWhenListed(absolute);
    if (!folder.fileToSelect().isEmpty()) {
        // Not listed yet: its folder is chosen, or listed again when it is the one shown.
        if (!folder.currentFolder().isEmpty() &&
            QDir(folder.currentFolder()) == QDir(file.absolutePath()))
            folder.relistSoon();
        else
            folder.tree()->setSelectedFolder(file.absolutePath());
    }
    previewSoon(window, absolute);
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    window.activateWindow();
}

} // namespace picbasket
