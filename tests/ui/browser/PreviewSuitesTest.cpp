#include "browser/FolderListing.h"
#include "browser/FolderPane.h"
#include "browser/PreviewPane.h"
#include "editing/EditImageData.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/StatusBar.h"
#include "platform/imagebox/ImageBoxView.h"
#include "tests/common/conformance/ConformanceCases.h"
#include "tests/common/conformance/ConformanceReference.h"
#include "tests/ui/mainwindow/MainWindowFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>

// Every file of the BMP suite, PngSuite and the JPEG 2000 conformance streams
// clicked in the folder list, at Best Fit and at Actual Size: the preview pane
// shows the file's own pixels on the pane's white, and the copy of the image as
// loaded is the same picture; a file it cannot show leaves nothing shown and says
// why.
using namespace picbasket;
using namespace picbasket::test::conformance;

namespace {

// The preview lays a picture's transparent parts on white.
constexpr QRgb PaneBack = 0xFFFFFFFF;

class PreviewPaneSuites : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        empty = folder.file("empty");
        QDir().mkpath(empty);
        picbasket::Setup.LastFolder = empty;
        picbasket::Setup.Preview.Fit = 0;
        picbasket::Setup.Preview.Type = 0;
        writeSetupFile();
    }

    frmMain& startWindow() {
        frmMain& w = start();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return w.folderPane().currentFolder() == empty; }, 10000));
        // The listing of the empty folder would clear the rows put in meanwhile.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !w.folderPane().listingTimer()->isActive() &&
                       !w.folderPane().listing()->isRunning();
            },
            30000));
        return w;
    }

    // A folder row as the listing makes it, for a file of the suites' folders.
    static void addFolderRow(frmMain& w, const QString& path) {
        ListView* list = w.folderPane().list();
        const int row = list->AddItem(QFileInfo(path).fileName());
        list->setTag(row, path);
        list->setSubItem(row, 1, "0 X 0 X 0");
        list->setSubItem(row, 2, "1 KB");
        list->setSubItem(row, 3, "1");
    }

    // The list keeps its rows in the order of their names.
    static int rowOf(frmMain& w, const QString& path) {
        ListView* list = w.folderPane().list();
        for (int row = 1; row <= list->Count(); ++row)
            if (list->Tag(row) == path)
                return row;
        return 0;
    }

    // The user clicks a folder row; a decode still running is waited for, as a user
    // looking at the pane would.
    static bool clickFolderRow(frmMain& w, int row) {
        ListView* list = w.folderPane().list();
        for (int r = 1; r <= list->Count(); ++r)
            list->setSelected(r, false);
        list->setSelectedItem(row);
        list->setSelected(row, true);
        w.folderPane().lvFolder_ItemClick(row);
        w.folderPane().lvFolder_MouseUp(1, 0, 0, 0);
        const ImageBox& box = w.previewPane().box()->box();
        const bool settled = QTest::qWaitFor([&] { return !box.LoadPending(); }, 120000);
        QApplication::processEvents();
        return settled;
    }

    static QString fileNamePanel(const frmMain& w) {
        return w.sbMain->Panel(QStringLiteral("filename"))->Text();
    }

    // A picture of the pane against the references on the pane's white.
    static Result againstReferences(const Case& c, const QImage& picture, const char* what) {
        Result r = compareWithReferences(
            c, [](const QImage& reference) { return onBackColour(reference, PaneBack); },
            picture.convertToFormat(QImage::Format_RGB888));
        if (r.outcome == Outcome::Wrong)
            r.detail = QStringLiteral("%1: %2").arg(QLatin1String(what), r.detail);
        return r;
    }

    // The box placed as the fit wants it: at Actual Size at the image's own size;
    // at Best Fit inside the holder, its aspect kept, never enlarged, and as large
    // as the holder lets it be.
    static QString misplaced(const frmMain& w, Route fit) {
        const ImageBox& box = w.previewPane().box()->box();
        const QSize image(box.ImageWidth(), box.ImageHeight());
        const QSize shown = w.previewPane().box()->size();
        const QSize room = w.previewPane().imageHolder()->size();
        const auto sizes = QStringLiteral("shown %1x%2 of %3x%4 in %5x%6")
                               .arg(shown.width())
                               .arg(shown.height())
                               .arg(image.width())
                               .arg(image.height())
                               .arg(room.width())
                               .arg(room.height());
        if (fit == PaneActualSize)
            return shown == image && !box.AutoZoom() ? QString() : sizes;
        if (!box.AutoZoom() || shown.width() > room.width() || shown.height() > room.height() ||
            shown.width() > image.width() || shown.height() > image.height())
            return sizes;
        const bool whole = shown == image;
        const bool touches = std::abs(shown.width() - room.width()) <= 1 ||
                             std::abs(shown.height() - room.height()) <= 1;
        const double aspect = double(image.width()) / image.height();
        const bool kept = std::abs(shown.width() - shown.height() * aspect) <= 1 + aspect ||
                          std::abs(shown.height() - shown.width() / aspect) <= 1 + 1 / aspect;
        return (whole || (touches && kept)) ? QString() : sizes;
    }

    // What the pane shows for a file it showed: the picture in its box, the copy
    // as loaded, what is drawn, and the box's place.
    static Result shownFile(const frmMain& w, const Case& c, Route fit) {
        const ImageBoxView* view = w.previewPane().box();
        const ImageBox& box = view->box();
        if (box.Tag() != c.path || !box.HasImage() || !view->isVisible())
            return {Outcome::Wrong, "named as shown, but the box shows no picture of it"};
        const QString place = misplaced(w, fit);
        if (!place.isEmpty())
            return {Outcome::Wrong, place};
        Result r = againstReferences(c, box.image(), "the box");
        if (r.outcome != Outcome::Right)
            return r;
        r = againstReferences(c, OriginalImageData, "the copy as loaded");
        // Drawn at its own size (Actual Size, or Best Fit of a picture that fits),
        // the view shows exactly the picture.
        if (r.outcome != Outcome::Right || view->size() != box.image().size())
            return r;
        return againstReferences(c, view->renderDisplay(), "the drawing");
    }

    // A file the pane did not show: nothing of it or of the file before, and the
    // status names it with a reason.
    static Result notShown(const frmMain& w, const Case& c) {
        const ImageBoxView* view = w.previewPane().box();
        if (view->box().HasImage() || view->isVisible() || !view->box().Tag().isEmpty())
            return {Outcome::Wrong, "not named as shown, but a picture is left in the pane"};
        const QString status = fileNamePanel(w);
        const QString head =
            QStringLiteral("\"%1\" could not be read: ").arg(QFileInfo(c.path).fileName());
        // The reason says what is wrong with the file, not only that no decoder took it.
        if (!status.startsWith(head) || status.size() == head.size() ||
            status.contains(QStringLiteral("No decoder could read it")))
            return {Outcome::Wrong,
                    "nothing shown without a reason: the status reads \"" + status + "\""};
        return {Outcome::Refused, status.mid(head.size())};
    }

    Result clickAndJudge(frmMain& w, const Case& c, Route fit) {
        const size_t reportsBefore = errors.reports().size();
        OriginalImageData = QImage();
        const int row = rowOf(w, c.path);
        if (row == 0)
            return {Outcome::Wrong, "no row in the folder list"};
        if (!clickFolderRow(w, row))
            return {Outcome::Wrong, "the load never settled"};
        if (errors.reports().size() != reportsBefore)
            return {Outcome::Wrong, "an error report: " + errors.reports().back().description};
        if (w.fileListFocus().PicTiffTag() == c.path)
            return shownFile(w, c, fit);
        return notShown(w, c);
    }

    QString empty;
};

} // namespace

TEST_F(PreviewPaneSuites, EveryFileAClickShowsAsTheTableSays) {
    QStringList looked;
    const QString suites = suiteFolder(looked);
    if (suites.isEmpty())
        GTEST_SKIP() << "no conformance suites; looked in " << qPrintable(looked.join(", "))
                     << " (set PICBASKET_CONFORMANCE to the folder)";
    const QString missing = missingTools();
    if (!missing.isEmpty())
        GTEST_SKIP() << "the references need " << qPrintable(missing);

    QTemporaryDir work;
    std::vector<Case> cases = casesIn(suites);
    ASSERT_GT(cases.size(), 300u) << "the suites at " << qPrintable(suites) << " are incomplete";
    findReferences(cases, suites, work.path());
    frmMain& w = startWindow();
    for (const Case& c : cases)
        addFolderRow(w, c.path);
    for (Route fit : PaneRoutes) {
        w.previewPane().mnuPreviewFit_Click(fit == PaneFitted ? 0 : 1);
        ASSERT_EQ(w.previewPane().checkedPreviewFit(), fit == PaneFitted ? 0 : 1);
        for (Case& c : cases)
            c.results[fit] = clickAndJudge(w, c, fit);
    }

    expectAsTheTableSays(cases);
    printTable(cases, PaneRoutes);
}
