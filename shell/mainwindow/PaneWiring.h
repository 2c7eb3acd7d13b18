#pragma once
#include "acquisition/AcquisitionTarget.h"
#include "export/modGenerators.h"

namespace picbasket {

class frmMain;

// The faces of the window that the modal dialogs reach it through: the capture and
// scan dialogs' AcquisitionTarget and the generators' GeneratorHost, each answered from
// the pane that owns the answer. The panes themselves talk by their signals, which the
// window connects in one place (frmMain::connectPanes).
class PaneWiring final : public AcquisitionTarget, public GeneratorHost {
public:
    explicit PaneWiring(frmMain& window) : w_(window) {}

    // AcquisitionTarget: what a capture or a scan reaches of the window and its panes
    // (frmMain_acquisitionwiring.cpp).
    QWidget& acquisitionWindow() override;
    PaneWindow& acquisitionPaneWindow() override;
    ImageBoxView* previewView() override;
    void setAcquiredPicture(const QImage& picture) override;
    void setAcquiredFile(const QString& path) override;
    void clearAcquisitionSelection() override;
    void fitAcquiredPicture() override;
    int acquisitionPreviewFit() const override;
    void acquiredPictureChanged() override;
    int addAcquiredBasketRow(const BasketRow& row, const QImage& thumbnail) override;
    void showAcquiredMetadata(ImageBox& box, const QString& path) override;

    // GeneratorHost: what the generator dialogs read of the window and its panes
    // (frmMain_exportwiring.cpp).
    QWidget& generatorOwner() override;
    const ListView& generatorTaskList() override;
    const ListView& generatorEditTaskList() override;
    const TaskRowList& batchTaskRows() const override;
    const ListView& generatorBasket() override;
    QString generatorPreviewedFile() override;

private:
    frmMain& w_;
};

} // namespace picbasket
