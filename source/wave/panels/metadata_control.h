#pragma once

#include "qtx/docking/tool_panel.h"

#include <QPixmap>
#include <QPlainTextEdit>

class QToolButton;
class TPictureLabel;
struct TAudioFileFormat;

/// The text area of the metadata window: read-only HTML lines with, in the tool window, an "Edit..." button in the
/// corner that a double-click stands for.
class TMetaDataPreview : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMetaDataPreview(QWidget* parent = nullptr);
    ~TMetaDataPreview() override;

    /// Puts the button at the top left of an empty preview, else at the bottom right of the text, and enables it
    /// while there is an audio file to edit.
    void PlaceEditButton();

    QToolButton* editButton = nullptr;
    bool empty = true;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
};

/// Shows the metadata of the focused document, or of the file focused in the file browser, as a read-only summary
/// beside its picture: the tool window "MetaDataWindow" (picture left, with "Edit...") or the panel of the backstage
/// information page (picture above). The last one built is the one that file-browser reports reach. Main thread.
class TMetaDataControl : public TToolPanel {
    Q_OBJECT

public:
    /// What ShowDocument shows the document as.
    enum EKind : int { kNothing = 0, kFileBrowserFile = 1, kFocusedDocument = 2 };

    TMetaDataControl(QWidget* parent, bool toolWindow);
    ~TMetaDataControl() override;

    /// The control that file-browser reports reach; null when none lives.
    static TMetaDataControl* Registered();

    /// A wave shows its file's metadata; anything else, or none, empties the window.
    void ShowDocument(QObject* document, int kind);
    /// Fills text and picture; without info the window is empty.
    void ShowContents(int kind, const QString& name, const TAudioFileFormat* info, int sampleRate);

    TMetaDataPreview* Preview() const { return m_preview; }
    TPictureLabel* PictureLabel() const { return m_pictureLabel; }
    const QPixmap& Picture() const { return m_picture; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int GetPreferredOrientation() const override { return 0; }

public slots:
    void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* newDocument) override;
    void _UpdateCurrentContents() override;
    void _UpdateSizes();
    void _UpdatePixmap();
    void _EditMetaData();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_stacked;
    TMetaDataPreview* m_preview = nullptr;
    TPictureLabel* m_pictureLabel = nullptr;
    QPixmap m_picture;
};

/// The file browser reports the object of its focused file, or none when its file view loses the focus.
void NotifyMetaDataFileFocus(QObject* object, int kind);
/// The object that the file browser reported last, while it lives.
QObject* LastFileBrowserObject();
