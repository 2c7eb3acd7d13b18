#include "browser/FileListFocus.h"

namespace picbasket {

void FileListFocus::setActiveFileList(const QString& name) {
    if (name == activeFileList_)
        return;
    activeFileList_ = name;
    emit activeListChanged(activeList());
}

ListView* FileListFocus::activeList() const {
    return activeFileList_ == QLatin1String("lvPages") ? basketList_ : folderList_;
}

void FileListFocus::setPicTiffTag(const QString& file) {
    if (file == picTiffTag_)
        return;
    picTiffTag_ = file;
    emit shownFileChanged(file);
}

} // namespace picbasket
