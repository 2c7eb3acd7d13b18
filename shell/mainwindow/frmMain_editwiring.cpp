// The window's side of the edit view's requests: the switch of the splitter tree
// between the explorer and the edit view (connected in frmMain::connectPanes), which
// the preview follows.
#include "shell/mainwindow/frmMain.h"

#include "controls/splitter/Splitter.h"
#include "editing/EditViewSplitters.h"
#include "platform/foldertree/FolderTreeview.h"

#include <QScrollBar>
#include <QTimer>

namespace picbasket {

void frmMain::subEnterEditLayout() {
    const FolderTreeview* tree = folder_->tree();
    folderTreePlace_ = {tree->SelectedFolder(), tree->verticalScrollBar()->value(),
                        tree->horizontalScrollBar()->value()};
    subDetachForEditView(*splMain, *splRight, *splView);
    preview_->setEditViewShown(true);
}

void frmMain::subLeaveEditLayout() {
    subAttachForExplorerView(*splMain, *splRight, *splView, preview_->view());
    preview_->setEditViewShown(false);
}

// The tree was hidden and sized anew by the edit view; the place the user left it at is
// put back now and once more after the layout the return queued has run.
void frmMain::subRestoreFolderTree() {
    const auto place = folderTreePlace_;
    FolderTreeview* tree = folder_->tree();
    const auto restore = [tree, place] {
        if (!place.folder.isEmpty() && tree->SelectedFolder() != place.folder)
            tree->setSelectedFolder(place.folder);
        tree->verticalScrollBar()->setValue(place.vertical);
        tree->horizontalScrollBar()->setValue(place.horizontal);
    };
    restore();
    QTimer::singleShot(0, this, restore);
}

} // namespace picbasket
