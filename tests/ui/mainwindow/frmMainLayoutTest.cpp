#include "controls/explorerbar/isExplorerBar.h"
#include "controls/splitter/Splitter.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/StatusBar.h"
#include "platform/imagebox/ImageBoxView.h"
#include "tests/ui/mainwindow/MainWindowFixture.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace picbasket;
using picbasket::test::MainWindowTest;

namespace {

// What the edit view switch does to the splitter tree.
void detachForEditView(frmMain& w) {
    w.splMain->setLeftOrTopControl(nullptr);
    w.splRight->setRightOrBottomControl(nullptr);
    w.splView->setLeftOrTopControl(nullptr);
}

void expectScrollBarsAgainstImage(const frmMain& w) {
    const QRect image = w.previewPane().imageHolder()->geometry();
    EXPECT_EQ(w.previewPane().vScrollBar()->x(), image.right() + 1);
    EXPECT_EQ(w.previewPane().vScrollBar()->y(), image.y());
    EXPECT_EQ(w.previewPane().vScrollBar()->height(), image.height());
    EXPECT_EQ(w.previewPane().hScrollBar()->x(), image.x());
    EXPECT_EQ(w.previewPane().hScrollBar()->y(), image.bottom() + 1);
    EXPECT_EQ(w.previewPane().hScrollBar()->width(), image.width());
    EXPECT_TRUE(w.previewPane().vScrollBar()->isVisible());
    EXPECT_TRUE(w.previewPane().hScrollBar()->isVisible());
}

} // namespace

TEST(ZoomText, WholePercentWithHalvesToEven) {
    const std::pair<double, const char*> cases[] = {{100, "100%"}, {37.5, "38%"}, {36.5, "36%"},
                                                    {0.5, "0%"},   {1.5, "2%"},   {12.4, "12%"},
                                                    {0, "0%"}};
    for (const auto& [zoom, text] : cases)
        EXPECT_EQ(fncZoomText(zoom), QString::fromLatin1(text)) << zoom;
}

TEST_F(MainWindowTest, ExplorerViewPlacesThePreviewInsideItsPane) {
    frmMain& w = start();
    const int B = w.previewPane().toolbar()->height();
    const QRect image = w.previewPane().imageHolder()->geometry();
    EXPECT_EQ(image.topLeft(), QPoint(1, B + 1));
    EXPECT_EQ(image.width(), w.previewPane().view()->width() - w.previewPane().vScrollBar()->width() - 1);
    expectScrollBarsAgainstImage(w);
    EXPECT_FALSE(w.editView().explorerBar()->isVisible());
    EXPECT_TRUE(w.metadataPane().isVisible());
    EXPECT_TRUE(w.picBrowse->isVisible());
    EXPECT_TRUE(w.splLeft->isVisible());
    // The panes fill the window above the status bar.
    EXPECT_EQ(w.splMain->geometry(), QRect(0, 0, w.width(), w.height() - w.sbMain->height()));
    EXPECT_EQ(w.sbMain->geometry().bottom(), w.height() - 1);
    EXPECT_GT(w.folderPane().list()->width(), 100);
    EXPECT_GT(w.basketPane().list()->width(), 100);
}

TEST_F(MainWindowTest, HiddenMetadataPaneGivesThePreviewItsPlaceAndComesBack) {
    frmMain& w = start();
    const int position = w.splView->SplitterPosition();
    const int shownWidth = w.previewPane().view()->width();
    w.subShowMetadataPane(false, false);
    EXPECT_EQ(w.splView->LeftOrTopControl(), nullptr);
    EXPECT_EQ(w.splView->RightOrBottomControl(), nullptr);
    EXPECT_EQ(w.previewPane().view()->geometry(), QRect(QPoint(0, 0), w.splView->size()));
    EXPECT_FALSE(w.metadataPane().isVisible());
    EXPECT_FALSE(w.splView->picSplitter()->isVisible());
    EXPECT_EQ(w.previewPane().imageHolder()->x(), 0);
    EXPECT_EQ(w.previewPane().imageHolder()->width(), w.previewPane().view()->width() - w.previewPane().vScrollBar()->width() - 10);
    expectScrollBarsAgainstImage(w);
    EXPECT_FALSE(w.editView().explorerBar()->isVisible());

    w.subShowMetadataPane(true, false);
    EXPECT_EQ(w.splView->LeftOrTopControl(), w.previewPane().view());
    EXPECT_EQ(w.splView->RightOrBottomControl(), static_cast<QWidget*>(&w.metadataPane()));
    EXPECT_TRUE(w.metadataPane().isVisible());
    EXPECT_EQ(w.splView->SplitterPosition(), position);
    EXPECT_EQ(w.previewPane().view()->width(), shownWidth);
}

TEST_F(MainWindowTest, EditViewShowsTheExplorerBarAndHidesTheOtherPanes) {
    frmMain& w = start();
    detachForEditView(w);
    w.subResize();
    EXPECT_EQ(w.previewPane().view()->mapTo(&w, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(w.previewPane().view()->size(), QSize(w.width(), w.height() - w.sbMain->height()));
    const QRect image = w.previewPane().imageHolder()->geometry();
    EXPECT_EQ(image.topLeft(), QPoint(0, w.previewPane().toolbar()->height()));
    expectScrollBarsAgainstImage(w);
    EXPECT_TRUE(w.editView().explorerBar()->isVisible());
    EXPECT_EQ(w.editView().explorerBar()->x(),
              w.previewPane().vScrollBar()->x() + w.previewPane().vScrollBar()->width());
    EXPECT_EQ(w.editView().explorerBar()->y(), image.y());
    EXPECT_EQ(w.editView().explorerBar()->height(), image.height());
    EXPECT_EQ(w.editView().explorerBar()->geometry().right(), w.previewPane().view()->width() - 1);
    for (QWidget* hidden : {static_cast<QWidget*>(w.picBrowse), static_cast<QWidget*>(&w.metadataPane()),
                            static_cast<QWidget*>(w.splLeft), w.splMain->picSplitter()})
        EXPECT_FALSE(hidden->isVisible());
}

TEST_F(MainWindowTest, NoImageHidesThePreviewAndDisablesItsButtons) {
    frmMain& w = start();
    EXPECT_FALSE(w.previewPane().box()->isVisible());
    for (QPushButton* button : {w.previewPane().editButton(), w.previewPane().printButton(), w.previewPane().saveButton()})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(w.sbMain->Panel(QStringLiteral("status"))->Text(), QStringLiteral("100%"));

    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    w.previewPane().box()->box().setImage(picture);
    w.previewPane().box()->box().setZoom(37.5);
    w.subResize();
    EXPECT_TRUE(w.previewPane().box()->isVisible());
    for (QPushButton* button : {w.previewPane().editButton(), w.previewPane().printButton(), w.previewPane().saveButton()})
        EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(w.sbMain->Panel(QStringLiteral("status"))->Text(), QStringLiteral("38%"));
}

TEST_F(MainWindowTest, PreviewSmallerThanItsHolderIsCentred) {
    frmMain& w = start();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    w.previewPane().box()->box().setImage(picture);
    w.previewPane().box()->box().setAutoZoom(false);
    w.previewPane().box()->box().setZoom(100);
    w.subResize();
    EXPECT_EQ(w.previewPane().box()->size(), QSize(40, 30));
    EXPECT_EQ(w.previewPane().box()->x(), (w.previewPane().imageHolder()->width() - 40) / 2);
    EXPECT_EQ(w.previewPane().box()->y(), (w.previewPane().imageHolder()->height() - 30) / 2);
    EXPECT_FALSE(w.previewPane().hScrollBar()->isEnabled());
}

// The least size bounds the outer window, frame included (the offscreen platform draws
// a thin frame of its own; a window manager's test runs under Xvfb with openbox).
TEST_F(MainWindowTest, WindowKeepsItsLeastSize) {
    frmMain& w = start();
    w.resize(5000 / 15, 4000 / 15);
    QApplication::processEvents();
    EXPECT_EQ(w.frameGeometry().size(), QSize(8000 / 15, 6000 / 15));
}

TEST_F(MainWindowTest, MinimisedWindowIsNotLaidOut) {
    frmMain& w = start();
    const QRect before = w.previewPane().imageHolder()->geometry();
    w.showMinimized();
    w.subShowMetadataPane(false, false);
    EXPECT_EQ(w.previewPane().imageHolder()->geometry(), before);
}

// Under a real window manager (tests/wm/under-openbox runs this on Xvfb with openbox)
// the least size bounds the outer window, title bar and frame included.
TEST_F(MainWindowTest, WindowManagerLeastSizeBoundsTheFramedWindow) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window manager on X11; run through tests/wm/under-openbox";
    frmMain& w = start();
    // The window manager answers in its own time, which under a loaded machine has
    // taken many seconds; the bounds only end a wait that will never be answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().height() > w.height(); }, 60000))
        << "the window manager gave no frame";
    w.resize(100, 100);
    const QSize least(8000 / 15, 6000 / 15);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().size() == least; }, 60000))
        << w.frameGeometry().width() << " x " << w.frameGeometry().height();
    EXPECT_LT(w.height(), least.height()) << "the frame is inside the least size";
}
