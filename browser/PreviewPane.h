#pragma once
#include "browser/PreviewedFile.h"
#include "platform/imagebox/ImageBox.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;

namespace picbasket {

class FileListFocus;
class ImageBoxView;
class ListView;
class PaneWindow;
class SelectionController;

// Everything the preview reaches outside itself besides its signals.
struct PreviewPeers {
    PaneWindow& window;
    FileListFocus& focus;
};

// The preview pane: the tool bar over the image of the file chosen in the folder list
// or the basket, with its scroll bars, the fit and type menus and the preview's
// pop-up menus. The pane is its own root widget (picView); the window places it in
// its splitter tree and lays out its children. The edit view's widgets live inside it
// too: its Reset and Original buttons in the tool bar, its explorer bar and task list
// beside the image.
class PreviewPane : public QWidget, public PreviewedFile {
    Q_OBJECT

public:
    // addEditCommands puts the edit view's buttons into the tool bar, between the
    // stepping buttons and the Edit button.
    PreviewPane(QWidget* parent, const PreviewPeers& peers,
                const std::function<void(QWidget* toolbar)>& addEditCommands);
    ~PreviewPane() override;

    // PreviewedFile: the box the preview shows its file in, its selection and flags.
    ImageBox& previewBox() override;
    SelectionController& previewSelection() override { return *PreviewSelection; }
    bool previewOptimized() const override { return PreviewOptimized; }
    bool previewUnchanged() const override { return PreviewUnchanged; }

    // The menus, made with owner as their parent (the window), and the connections
    // of the pane's controls, at the window's points of its construction.
    void buildMenus(QWidget* owner);
    void buildPreview();
    void connectMenus();
    // The box's drawing defaults, set at start-up.
    void subSetImageBoxDefaults();

    // Shows the file behind a row of lvFolder or lvPages (rows from 1).
    void subShowSelectedFile(ListView* list, int row);
    // Loads the file into the box and fills the file panels; a file that cannot be
    // loaded leaves nothing shown.
    void fncReadFile(const QString& path, ImageBox& box);
    // The preview shows no file: the picture, its name and its panels go.
    void subShowNoFile();
    // The row of the file shown, selected after the file was shown (a file named at
    // start or handed over): the pages and resolution panels describe it.
    void subShowRowPanels(ListView* list, int row);
    // Applies the checked fit to the shown image again.
    void subFixedSizeTiff();
    void vsbView_Change();
    void vsbView_Scroll();
    void hsbView_Change();
    void hsbView_Scroll();
    void cmdPreviewPrevious_Click();
    void cmdPreviewNext_Click();
    void subShowPreviousItem(ListView* list);
    void subShowNextItem(ListView* list);
    // Index 0 "Best Fit", 1 "Actual Size"; the checked item changes nothing.
    void mnuPreviewFit_Click(int index);
    void cmdPreviewView_Click();
    void ibMain_MouseDown(int button, int shift, int x, int y);
    void ibMain_MouseMove(int shift, int x, int y);
    void ibMain_MouseUp(int button, int shift, int x, int y);
    void ibMain_LoadSettled();
    // Erases the marks on the preview and forgets the rectangle.
    void subClearSelection();
    // Pops up the preview menu at the pointer.
    void subShowPreviewMenu();
    void mnuPreview_Click(int index);
    void mnuPreviewType_Click(int index);
    // The "Save Preview As" items (0 image document, 1 greeting image, 2 single-image
    // screensaver), also reached from the basket's context menu.
    void mnuSavePreviewAs_Click(int index);
    void cmdPreviewSave_Click();
    void cmdPreviewType_Click();
    void cmdPreviewPrint_Click();
    void Label4_Click();
    // Saves the preview's image through the save dialog; does nothing while the
    // preview is empty.
    void subSavePreviewToFile();
    // Lays the tool bar across picView, as many rows high as its buttons need; returns
    // its height, where the image holder starts.
    int layOutPreviewToolbar();
    // A new caption for the fit or the type button, its picture kept.
    void setCaption(QPushButton* button, const QString& caption);
    // The Edit button's caption and the preview menu's first item, which name the
    // view they switch to.
    void setEditCaptions(const QString& button, const QString& menuItem);

    // The preview menus: index 0 "Best Fit", 1 "Actual Size"; 0 "Original",
    // 1 "Optimized".
    int checkedPreviewFit() const;
    int checkedPreviewType() const;

    // What the preview provides: its image box, the picture it shows (the file it
    // shows is the shared FileListFocus::PicTiffTag), its flags, and its controls for
    // the window's layout and the tests.
    ImageBoxView* box() const { return ibMain; }
    const QImage& shownPicture() const { return PicTiff; }
    void setShownPicture(const QImage& picture) { PicTiff = picture; }
    SelectionController* selection() const { return PreviewSelection; }
    // Set while the preview shows the image as loaded with the task basket run on it.
    bool optimized() const { return PreviewOptimized; }
    void setOptimized(bool optimized) { PreviewOptimized = optimized; }
    bool unchanged() const { return PreviewUnchanged; }
    void setUnchanged(bool unchanged) { PreviewUnchanged = unchanged; }
    // Set by the window as its splitter tree shows the edit view or the explorer
    // view: while editing, a file is decoded whole at once and the type is fixed.
    bool editViewShown() const { return editViewShown_; }
    void setEditViewShown(bool shown) { editViewShown_ = shown; }
    QWidget* view() const { return picView; }
    QWidget* toolbar() const { return picToolbarPreview; }
    QWidget* imageHolder() const { return PicViewImage; }
    QScrollBar* vScrollBar() const { return vsbView; }
    QScrollBar* hScrollBar() const { return hsbView; }
    QLabel* caption() const { return Label4; }
    QPushButton* fitButton() const { return cmdPreviewView; }
    QPushButton* previousButton() const { return cmdPreviewPrevious; }
    QPushButton* nextButton() const { return cmdPreviewNext; }
    QPushButton* typeButton() const { return cmdPreviewType; }
    QPushButton* saveButton() const { return cmdPreviewSave; }
    QPushButton* editButton() const { return CmdPreviewEdit; }
    QPushButton* printButton() const { return cmdPreviewPrint; }
    QMenu* previewMenu() const { return mnuPreviewParent; }
    QMenu* saveAsMenu() const { return mnuSavePreviewAsParent; }
    QMenu* fitMenu() const { return mnuPreviewFitParent; }
    QMenu* typeMenu() const { return mnuPreviewTypeParent; }
    QActionGroup* fitGroup() const { return previewFit_; }
    QActionGroup* typeGroup() const { return previewType_; }

signals:
    // What the preview asks of the others; the window connects each once.
    // The edit view: the image as loaded came in (null while the load still runs),
    // the task basket is to run on the preview (without noStop up to the selected
    // row), the Edit command, a pick on the preview changed the shown task's options,
    // another image came into the preview.
    void originalImageLoaded(const QImage& image);
    void taskBasketRunRequested(bool noStop);
    void editRequested();
    void taskOptionsPicked();
    // The mouse let go on the preview and its pick boxes were cleared.
    void pickBoxesCleared();
    void previewImageChanged();
    // The box is to show the image as loaded again ("Original" and "Optimized" start
    // from it).
    void originalImageRequested();
    // "Save Preview As" > "Image document": the save dialog for the box's image.
    void saveDialogRequested(ImageBox& box);
    // The greeting and the single-image screensaver generators for the shown file.
    void greetingRequested();
    void screensaverRequested(int generateMode);

private:
    // Set while the preview shows the image as loaded with the task basket run on it.
    bool PreviewOptimized = false;
    bool PreviewUnchanged = false;
    bool editViewShown_ = false;

    // Controls, named as the rest of the program addresses them.
    QWidget* picView;
    QWidget* picToolbarPreview;
    // The "Preview" caption at the start of the tool bar.
    QLabel* Label4;
    QPushButton* cmdPreviewView;
    QPushButton* cmdPreviewPrevious;
    QPushButton* cmdPreviewNext;
    QPushButton* cmdPreviewType;
    QPushButton* cmdPreviewSave;
    QPushButton* CmdPreviewEdit;
    QPushButton* cmdPreviewPrint;
    QWidget* PicViewImage;
    ImageBoxView* ibMain;
    QScrollBar* vsbView;
    QScrollBar* hsbView;
    // The mouse modes, corners, grips and picked points of the preview.
    SelectionController* PreviewSelection = nullptr;

    // The shown picture.
    QImage PicTiff;

    // The pop-up menus of the caption, the Save button, the fit and the type buttons.
    QMenu* mnuPreviewParent = nullptr;
    QMenu* mnuSavePreviewAsParent = nullptr;
    QMenu* mnuPreviewFitParent = nullptr;
    QMenu* mnuPreviewTypeParent = nullptr;
    QActionGroup* previewFit_ = nullptr;
    QActionGroup* previewType_ = nullptr;

    // The row being previewed while subShowSelectedFile runs.
    ListView* previewList_ = nullptr;
    int previewRow_ = 0;

    void connectPreviewSelection();
    void subShowPreviewPanels();
    void subClearFilePanels();
    void subShowUnreadableFile(const QString& path, const QString& reason);
    QString shownFileName(const QString& path) const;

    PreviewPeers peers_;
};

// The status text of a file the preview could not show: its name and why.
QString fncUnreadableFileText(const QString& path, const QString& reason);
// The zoom of the preview as the status bar shows it: the whole percent, halves to
// the even number, and "%".
QString fncZoomText(double zoom);
// The percent the preview is shown at: with AutoZoom the fitted scale, else Zoom.
double fncShownZoom(const ImageBox& box);
// Sizes the preview to its shown image and centres it in the holder where it is
// smaller (else puts it at that side's start), and sets the scroll bars' ranges.
// A box larger than the holder takes the place its scroll bar's value gives.
void subFitPreview(QWidget* holder, ImageBoxView* box, QScrollBar* hsb, QScrollBar* vsb);

} // namespace picbasket
