#pragma once

#include "base/streams/window_state_record.h"
#include "qtx/windows/main_window.h"

#include <QPointer>

#include <vector>

class QRect;

/// The settings record of one stand-alone tool window: its window state, where it lives and how it looks.
struct TToolWindowLayout {
    TWindowStateRecord windowState;
    /// 0 not set yet, 1 its own floating window; other values come from the show-tool-window operation.
    int32_t location = 0;
    int32_t lastLocation = 0;
    int32_t orientation = 0;
    bool transparentWhenInactive = false;
    bool noStandardFrame = false;
    bool nes = true;

    void Write(TTaggedOutputStream& stream, const char* name, int index) const;
    /// Leaves the record as it is when the chunk is missing.
    void Read(TTaggedInputStream& stream, const char* name, int index);
};

class TModelessWindow;

/// Makes one stand-alone tool window on demand and keeps its settings record, which outlives the window. Every
/// factory enters the process-wide list, which does not own it. Main thread.
class TToolWindowFactory {
public:
    explicit TToolWindowFactory(const char* name);
    virtual ~TToolWindowFactory();

    const char* Name() const { return m_name; }
    TToolWindowLayout& Layout() { return m_layout; }
    TModelessWindow* Window() const { return m_window; }
    void SetWindow(TModelessWindow* window) { m_window = window; }
    /// Makes the window when it does not exist and shows it.
    virtual void CreateAndShow(QWidget* parent) = 0;

    static std::vector<TToolWindowFactory*>& List();
    static TToolWindowFactory* Find(const QByteArray& name);

private:
    const char* m_name;
    TToolWindowLayout m_layout;
    QPointer<TModelessWindow> m_window;
};

/// The main window of a stand-alone tool window that floats beside the workspaces. It never starts or blocks the
/// quit procedure, turns translucent while inactive, remembers its window state when it closes floating, and offers
/// its menu bar as a context menu. Main thread.
class TModelessWindow : public TMainWindow {
    Q_OBJECT

public:
    TModelessWindow(QWidget* parent, Qt::WindowFlags extraFlags, TToolWindowLayout* layout,
                    const TActionKey& registryKey, int menuContext, const QString& title, const char* windowKey,
                    const TActionKey& menuBarKey, bool featureFlag, int number);

    /// (100 - the tool-window transparency) percent.
    static double InactiveOpacity();

    virtual bool CanClose(QCloseEvent*) { return true; }
    virtual QRect GetDefaultGeometry();
    virtual bool RememberGeometryOnClose() { return true; }

    void SaveInnerStates(TTaggedOutputStream& stream, const char* windowKey, int index) override;
    bool RestoreInnerStates(TTaggedInputStream& stream, const char* windowKey, int index) override;

    TToolWindowLayout* Layout() const { return m_layout; }
    int Number() const { return m_number; }
    bool m_keepWidth = false;
    bool m_keepHeight = false;
    bool m_menuOnRightClick = true;

public slots:
    void _RestoreGeometry(const QByteArray& geometry);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TToolWindowLayout* m_layout;
    Qt::WindowFlags m_extraFlags;
    int m_number;
};

/// Closes the top-level stand-alone tool windows, and deletes them when asked and they do not delete themselves.
void CloseAllToolWindows(bool deleteWindows);
