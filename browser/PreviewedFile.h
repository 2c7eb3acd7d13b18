#pragma once

namespace picbasket {

class ImageBox;
class SelectionController;

// What the panes that work in the preview's image box need of the preview: the box
// (the metadata commands change it, the folder listing decodes its thumbnails in it,
// the basket's print loads its rows in it, the edit view runs its tasks on it), and,
// for the edit view, the preview's selection and the two flags that say what the box
// shows. The file it shows is the shared FileListFocus's.
class PreviewedFile {
public:
    virtual ImageBox& previewBox() = 0;
    // The mouse modes and picked points on the preview, which the option panels read
    // and set.
    virtual SelectionController& previewSelection() = 0;
    // The box shows the image as loaded with the task basket run on it.
    virtual bool previewOptimized() const = 0;
    // The box shows the last confirmed state: nothing has been previewed since.
    virtual bool previewUnchanged() const = 0;

protected:
    ~PreviewedFile() = default;
};

} // namespace picbasket
