#pragma once
#include "browser/BasketAdder.h"
#include "browser/FileListBox.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace picbasket {

class FileListFocus;
class FolderListing;
struct FolderRow;
class FolderTreeview;
class ImageBox;
class ImageList;
class ListView;
class PreviewedFile;
class PaneWindow;
class ProgressBar;

// The folder pane: the folder tree and the list of the chosen folder's image files,
// as thumbnails or details, with its tool bar and the list's own events. The pane is
// its own root widget (picFolder) in the window's splitter tree; the tree and its host
// sit in the window's browse pane, beside the task basket's list, so they are built
// there first (buildFolderTree) and handed to the pane. The pane lays out its own
// children (layOut); the window places the tree. What the pane asks of the others
// it asks by its signals, which the window connects.
class FolderPane : public QWidget {
    Q_OBJECT
    Q_MOC_INCLUDE("platform/comctl/ListView.h")
    Q_MOC_INCLUDE("platform/comctl/ProgressBar.h")

public:
    // The folder tree and the widget that hosts it.
    class FolderTree {
    public:
        FolderTree() = default;
        FolderTree(QWidget* host, FolderTreeview* tree) : host_(host), tree_(tree) {}
        QWidget* host() const { return host_; }
        FolderTreeview* tree() const { return tree_; }

    private:
        QWidget* host_ = nullptr;
        FolderTreeview* tree_ = nullptr;
    };
    static FolderTree buildFolderTree(QWidget* browseHost);

    FolderPane(QWidget* parent, const FolderTree& tree, PaneWindow& window,
               FileListFocus& listFocus, PreviewedFile& preview);
    ~FolderPane() override;

    // The window's settings and about buttons, which stand on the pane's tool bar.
    QPushButton* settingsButton() const { return cmdBrowseSettings_; }
    QPushButton* aboutButton() const { return cmdBrowseAbout_; }

    // Connects the listing and the list's events; the preview and the basket exist by
    // now.
    void buildFolderListing();

    // The folder list (browser/FolderPane.cpp).
    void subShowFilesInFolder(const QString& folder);
    void cmdThumbnailFolder_Click();
    void cmdDetailFolder_Click();
    void lvFolder_GotFocus();
    void lvFolder_ColumnClick(int column);
    void lvFolder_ItemClick(int row);
    void lvFolder_KeyPress(int keyAscii);
    void lvFolder_KeyUp(int keyCode, int shift);
    void lvFolder_MouseUp(int button, int shift, int x, int y);
    void lvFolder_DblClick();
    void lvFolder_OLEDragDrop();
    void mnuContextFolder_Click();
    // Adds the selected folder rows to the basket.
    void cmdAddToQueue_Click();
    // Copies of the selected folder rows in list order, with their own thumbnails when
    // the folder list holds thumbnails.
    std::vector<BasketSource> selectedFolderRows() const;
    // A new folder chosen in the tree: the listing that runs stops and the new one
    // starts a moment later.
    void ftvBrowse_FolderChange(const QString& folder);

    // What the pane gives the others: the folder list, the tree, the folder chosen
    // last, the stop of the listing that runs and a new listing of the folder shown.
    ListView* list() const { return lvFolder; }
    FolderTreeview* tree() const { return ftvBrowse; }
    QWidget* treeHost() const { return picFileSystem; }
    const QString& currentFolder() const { return CurrentFolder; }
    // A press on the basket's bar or a new folder sets the stop, and says so
    // (listingStopped); every way out of a listing clears it.
    void abortListing();
    bool listingAborted() const { return AbortFolderListing; }
    // The hidden file list whose Path is the folder the list shows; the window sets
    // its Pattern at start-up.
    FileListBox& folderFiles() { return fileMain; }
    // Lists the folder shown again a moment later, when there is one; with a file
    // just written, only when the file lies in that folder.
    void relistSoon();
    void relistIfHolds(const QString& file);
    // The file shown at start or handed over by a second start: its row is selected,
    // now when its folder is listed already, else when the listing of its folder
    // adds it. The listing of its folder ending forgets it.
    void selectWhenListed(const QString& path);
    const QString& fileToSelect() const { return fileToSelect_; }
    // Places the caption, its tool bar and the list in the pane's rectangle.
    void layOut();
    // The pictures of the pane's tool buttons, put on at start and taken off at the end.
    void setButtonPictures();
    void removeButtonPictures();

    // The pane's controls, for the tests that press or read them.
    QLabel* caption() const { return lblFolder; }
    QPushButton* addButton() const { return cmdAddToQueue; }
    QPushButton* thumbnailButton() const { return cmdThumbnailFolder; }
    QPushButton* detailButton() const { return cmdDetailFolder; }
    QPushButton* captureButton() const { return cmdCapture; }
    ProgressBar* addBar() const { return pbAddToBasket; }
    QMenu* contextMenu() const { return mnuContextFolderParent; }
    ImageList* detailIcons() const { return illvFolder.get(); }
    ImageList* thumbnails() const { return ilFolder.get(); }
    QTimer* listingTimer() const { return timerShowFiles; }
    FolderListing* listing() const { return folderListing; }

signals:
    // The one-shot folder-listing timer has fired for CurrentFolder.
    void ShowFilesDue(const QString& folder);
    // What the pane asks of the others: a row of the list (from 1) shown in the
    // preview; the selected rows added to the basket (maximum: the rows of the list),
    // bar showing the add's progress; no basket row left selected; the capture dialog.
    void showRowRequested(ListView* list, int row);
    // The row of the file to select (selectWhenListed) was selected.
    void fileRowSelected(ListView* list, int row);
    void addToBasketRequested(const std::vector<BasketSource>& rows, int maximum, ProgressBar* bar,
                              const QString& folder);
    void captureRequested();
    // The listing stops (a press on the basket's bar, a new folder); the basket's
    // print stops with it.
    void listingStopped();
    // The listing of that many files starts, has listed so many, has ended: the
    // basket's bar shows its progress.
    void listingStarted(int files);
    void listingProgress(int listed);
    void listingEnded();

private:
    // Set to stop the listing (a press on the basket's bar, a new folder); cleared on
    // every way out of a listing.
    bool AbortFolderListing = false;
    // The folder last chosen in the tree, listed when timerShowFiles fires.
    QString CurrentFolder;
    // The image files of the folder listed.
    FileListBox fileMain;

    // Controls, named as the rest of the program addresses them.
    QWidget* picFileSystem;
    FolderTreeview* ftvBrowse;
    QWidget* picFolder;
    QLabel* lblFolder;
    QWidget* PicToolbarFolder;
    QPushButton* cmdThumbnailFolder;
    QPushButton* cmdDetailFolder;
    QPushButton* cmdAddToQueue;
    QPushButton* cmdCapture;
    ListView* lvFolder;
    ProgressBar* pbAddToBasket;
    QMenu* mnuContextFolderParent;
    // The one small icon of details view.
    std::unique_ptr<ImageList> illvFolder;
    // The thumbnails of the last thumbnail listing, keyed by their index as text.
    std::unique_ptr<ImageList> ilFolder;
    QTimer* timerShowFiles;
    FolderListing* folderListing;
    // The file whose row the listing selects when it adds it (selectWhenListed).
    QString fileToSelect_;

    void addFolderRow(const FolderRow& row);
    bool isFileToSelect(const QString& path) const;
    void selectListedRow(int row);
    void endFolderListing();
    void showFolderIcons(bool thumbnails);

    PaneWindow& window_;
    FileListFocus& listFocus_;
    PreviewedFile& preview_;
    QPushButton* cmdBrowseSettings_;
    QPushButton* cmdBrowseAbout_;
};

} // namespace picbasket
