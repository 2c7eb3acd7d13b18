// The panes talk by signals the window joins: what is current is signalled by the
// shared focus and followed by the metadata pane, the preview's Edit button and its
// view state follow the window's splitter tree, and a stop of the folder listing
// reaches whoever honours it.
#include "browser/FileListFocus.h"
#include "editing/EditImageData.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/StatusBar.h"
#include "platform/imagebox/ImageBoxView.h"
#include "tests/platform/metadata/MetadataFixtures.h"
#include "tests/ui/editing/EditPictures.h"
#include "tests/ui/mainwindow/MainWindowFixture.h"

#include <QActionGroup>
#include <QPushButton>
#include <QSignalSpy>

namespace picbasket::test {

// Each change of the shown file and of the active list is signalled once; setting
// what is already there says nothing.
TEST(FileListFocusSignals, EachChangeIsSignalledOnce) {
    FileListFocus focus;
    ListView folderList, basketList;
    focus.setFolderList(&folderList);
    focus.setBasketList(&basketList);
    QSignalSpy shown(&focus, &FileListFocus::shownFileChanged);
    QSignalSpy active(&focus, &FileListFocus::activeListChanged);

    for (const char* file : {"/p/a.jpg", "/p/a.jpg", "/p/b.tif", "", ""})
        focus.setPicTiffTag(QString::fromLatin1(file));
    ASSERT_EQ(shown.count(), 3);
    EXPECT_EQ(shown[0][0].toString(), "/p/a.jpg");
    EXPECT_EQ(shown[1][0].toString(), "/p/b.tif");
    EXPECT_EQ(shown[2][0].toString(), "");
    EXPECT_EQ(focus.PicTiffTag(), "");

    for (const char* list : {"lvPages", "lvPages", "lvFolder"})
        focus.setActiveFileList(QString::fromLatin1(list));
    ASSERT_EQ(active.count(), 2);
    EXPECT_EQ(active[0][0].value<ListView*>(), &basketList);
    EXPECT_EQ(active[1][0].value<ListView*>(), &folderList);
    EXPECT_EQ(focus.activeList(), &folderList);
}

// The metadata lists describe the file the preview shows, whoever made it the shown
// file; when none is shown they are empty and the panel says so.
TEST_F(MainWindowTest, TheMetadataListsFollowTheShownFile) {
    frmMain& w = start();
    const QString path = folder.file(QStringLiteral("camera.jpg"));
    writeJpeg(path);
    editWithExiv2(
        path, [](Exiv2::ExifData& exif, Exiv2::IptcData&) { exif["Exif.Image.Make"] = "Acme"; });
    w.previewPane().box()->box().LoadFromFile(path);
    w.fileListFocus().setPicTiffTag(path);
    const ListView* exif = w.metadataPane().exifList();
    int make = 0;
    for (int r = 1; r <= exif->Count(); ++r)
        if (exif->Key(r) == QStringLiteral("Make"))
            make = r;
    ASSERT_GT(make, 0) << "the EXIF list shows the file's attributes";
    EXPECT_EQ(exif->SubItem(make, 1), "Acme");
    EXPECT_EQ(w.sbMain->Panel("metadata")->Text(), "Metadata - EXIF");

    w.fileListFocus().setPicTiffTag(QString());
    EXPECT_EQ(exif->Count(), 0);
    EXPECT_EQ(w.metadataPane().iptcList()->Count(), 0);
    EXPECT_EQ(w.sbMain->Panel("metadata")->Text(), "No metadata");
    EXPECT_TRUE(errors.reports().empty());
}

// The preview's Edit button switches the view through the window; the preview knows
// which view the splitter tree shows, and its type switch keeps still while editing.
TEST_F(MainWindowTest, ThePreviewFollowsTheViewItsEditButtonSwitchesTo) {
    frmMain& w = start();
    const QImage picture = gradient(40, 30);
    w.previewPane().box()->box().setImage(picture);
    OriginalImageData = w.previewPane().box()->box().Picture();
    w.subResize();
    QSignalSpy edits(&w.previewPane(), &PreviewPane::editRequested);

    w.previewPane().editButton()->click();
    EXPECT_EQ(edits.count(), 1);
    EXPECT_TRUE(w.editView().fncIsEditView());
    EXPECT_TRUE(w.previewPane().editViewShown());
    EXPECT_TRUE(w.previewPane().editButton()->text().endsWith("     Finish"));
    const int type = w.previewPane().checkedPreviewType();
    w.previewPane().mnuPreviewType_Click(1 - type);
    EXPECT_EQ(w.previewPane().checkedPreviewType(), type) << "no type switch while editing";

    w.previewPane().editButton()->click();
    EXPECT_FALSE(w.editView().fncIsEditView());
    EXPECT_FALSE(w.previewPane().editViewShown());
    EXPECT_TRUE(w.previewPane().editButton()->text().endsWith("     Edit"));
    w.previewPane().mnuPreviewType_Click(1 - type);
    EXPECT_EQ(w.previewPane().checkedPreviewType(), 1 - type);
    OriginalImageData = QImage();
    EXPECT_TRUE(errors.reports().empty());
}

// A press on the basket's bar stops the folder listing and says so, once.
TEST_F(MainWindowTest, APressOnTheBasketBarStopsTheFolderListing) {
    frmMain& w = start();
    QSignalSpy stopped(&w.folderPane(), &FolderPane::listingStopped);
    QSignalSpy asked(&w.basketPane(), &BasketPane::folderListingAbortRequested);
    w.basketPane().pbQueue_MouseDown();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_TRUE(w.folderPane().listingAborted());
}

} // namespace picbasket::test
