#pragma once
#include <QObject>
#include <QString>

namespace picbasket {

class ListView;

// What is current and what has the focus, one object the window owns and every pane
// that needs it holds: the two file lists the preview follows, which of them last had
// the focus, how the folder list was last selected, and the file the preview shows.
// The lists' handlers write the focus, the preview writes the file; a change of
// either is signalled, so a pane follows it without being called.
class FileListFocus : public QObject {
    Q_OBJECT

public:
    // The folder list and the basket list, set by their panes as they are built.
    ListView* folderList() const { return folderList_; }
    ListView* basketList() const { return basketList_; }
    void setFolderList(ListView* list) { folderList_ = list; }
    void setBasketList(ListView* list) { basketList_ = list; }

    // The list that last got the focus ("lvFolder", "lvPages"), for previous and next.
    const QString& ActiveFileList() const { return activeFileList_; }
    void setActiveFileList(const QString& name);
    // The list the preview's previous and next step through.
    ListView* activeList() const;

    // The file the preview shows, "" while it shows none or a picture of no file. The
    // metadata commands write only to this file.
    const QString& PicTiffTag() const { return picTiffTag_; }
    void setPicTiffTag(const QString& file);

    // Set by a drop on the folder list (and at start-up): key and mouse releases do
    // not preview until a click leaves fewer than two rows selected.
    bool FolderListDropped = false;
    // The rows selected at the last click on the folder list.
    int SelectedRowCount = 0;

signals:
    // The preview took another file, or shows none ("").
    void shownFileChanged(const QString& file);
    // Another list got the focus; previous and next step through it now.
    void activeListChanged(ListView* list);

private:
    ListView* folderList_ = nullptr;
    ListView* basketList_ = nullptr;
    QString activeFileList_;
    QString picTiffTag_;
};

} // namespace picbasket
