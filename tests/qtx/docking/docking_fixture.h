#pragma once

#include "qtx/docking/dock_model.h"
#include "qtx/docking/dock_splitter.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/tab_group_factory.h"
#include "qtx/windows/window_manager.h"

#include <QLabel>

#include <map>
#include <memory>

/// A tool panel for the tests: a label that names its content.
class TTestPanel : public QLabel, public TAbstractTabPanel {
public:
    TTestPanel(const QByteArray& key, const QSet<QByteArray>& tags = {"Common"}, int features = 0x1DF)
        : QLabel(QString::fromLatin1(key)), TAbstractTabPanel(this, {{tags, key}, {}}, features)
    {
        setAlignment(Qt::AlignCenter);
        setMinimumSize(40, 30);
    }
    QString Caption(int) const override { return QString::fromLatin1(m_id.key); }
    QIcon Icon() const override { return {}; }
    int ContentKind() const override { return 2; }
    int DockState() const override { return parentWidget() ? 1 : 0; }
    QByteArray SaveContentData() const override { return "data:" + m_id.key; }
    void RestoreContentData(const QByteArray& data) override { restored = data; }

    QByteArray restored;
};

/// Hands out the existing panel of a key or makes a new one; keys starting with "later" are deferred.
class TTestPanelFactory : public ITabPanelFactory {
public:
    TAbstractDockable* CreateTabPanel(const TContentEntry& entry, bool* deferred) override
    {
        if (entry.id.key.startsWith("later")) {
            *deferred = true;
            return nullptr;
        }
        if (entry.id.key.startsWith("unknown"))
            return nullptr;
        auto& panel = panels[entry.id.key];
        if (!panel)
            panel = new TTestPanel(entry.id.key, entry.id.tags);
        return panel;
    }
    std::map<QByteArray, QPointer<TTestPanel>> panels;
};

/// Installs the real splitter, tab group and frame factories, with the test panels.
inline std::shared_ptr<TTestPanelFactory> InstallTestFactories()
{
    auto panels = std::make_shared<TTestPanelFactory>();
    TDockFactories factories;
    factories.splitterFactory = std::make_shared<TDockSplitterFactory>();
    factories.tabPanelFactory = panels;
    factories.tabGroupFactory = std::make_shared<TTabGroupFactory>();
    factories.panelFrameFactory = std::make_shared<TPanelFrameFactory>();
    TWindowManager::Instance()->SetDockFactories(factories);
    return panels;
}
