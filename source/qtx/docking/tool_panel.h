#pragma once

#include "base/strings/tstring.h"
#include "qtx/docking/content.h"
#include "qtx/docking/dock_model.h"

#include <QMainWindow>

class QMenu;
class TDocument;
class TTaggedInputStream;
class TTaggedOutputStream;

/// Dockable flags that the tool panel reads itself.
enum EToolPanelFlag : int {
    kToolPanelMenusOnRightClick = kDockHideCommands,    ///< A right click pops up the panel's menus.
    kToolPanelPropagatesLayout = kDockPropagatesLayout, ///< Layout requests may leave the panel from the start.
};

/// The base of every dockable tool window: a main window of its own that is also a tab panel of the docking system,
/// so that tab groups and panel frames can host, title, float and restore it without knowing what it shows. It keeps
/// its descriptor, stores its state for layouts as a tagged document rooted in its content id, remembers by content
/// id whether its commands are hidden, and follows the focused document of the edit area. Owned by its Qt parent,
/// which the docking system changes. Main thread.
class TToolPanel : public QMainWindow, public TAbstractTabPanel {
    Q_OBJECT

public:
    TToolPanel(QWidget* parent, const TAString& registryKey, const TAString& menuBarKey, const TContent& info);
    ~TToolPanel() override;

    const TContent& Info() const { return m_info; }

    /// 1 gives the rich title with its colour markup, anything else the plain title.
    QString Caption(int kind) const override;
    QIcon Icon() const override;
    int ContentKind() const override { return 2; }
    /// 2: no preference. Derived windows answer 0 for landscape, 1 for portrait.
    virtual int GetPreferredOrientation() const { return 2; }
    /// 0 no parent, 1 placed without a panel frame, 2 in a docked frame, 3 in a floating frame.
    int DockState() const override;
    QByteArray SaveContentData() const override { return SaveState(); }
    void RestoreContentData(const QByteArray& bytes) override { RestoreState(bytes); }

    /// A tagged-binary document rooted in the content id with the panel's chunk "sta"; empty when writing failed.
    QByteArray SaveState() const;
    /// False for empty or damaged bytes and, silently, for the bytes of another content.
    bool RestoreState(const QByteArray& bytes);

    /// Gives the focus to the first item view with rows, else the first editable text editor.
    virtual void FocusContent();
    bool PopsUpMenusOnRightClick() const;
    bool CanHideCommands() const override { return PopsUpMenusOnRightClick(); }
    bool StoredCommandsHidden() const override { return AreCommandsHidden(); }
    void SetCommandsHidden(bool hide, int) override { SetCommandsHidden(hide); }
    void SetCommandsHidden(bool hide);
    bool AreCommandsHidden() const;
    void SetBestFocus() override { _SetBestFocus(); }
    /// The settings key of the hidden-commands flag: the content id followed by "HideCommands".
    TAString HideCommandsKey() const;

    /// Called for each menu made for the panel; the file menu is brought up to date before it shows.
    virtual void OnMenuCreated(QMenu* menu, const TAString& key);
    /// The derived panel's values, in the chunk of the tag and index. The base writes nothing.
    virtual void WriteState(TTaggedOutputStream& stream, const char* tag, int index) const;
    /// The base reads nothing and answers true.
    virtual bool ReadState(TTaggedInputStream& stream, const char* tag, int index);

signals:
    void signalNewDockStatus(bool docked);
    void signalVisibilityChange(bool visible);

public slots:
    virtual void _UpdateFileMenu() {}
    virtual void _SetBestFocus();
    virtual void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* newDocument);
    virtual void _UpdateCurrentContents() {}
    virtual void _Help();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

    TAString m_fileMenuKey;

private:
    TAString m_registryKey;
    TAString m_menuBarKey;
    TContent m_info;
};
