/*
 * Builds a main window around an edit area, so that tests can open real files as tabs and watch
 * documents, views and groups change together. SetUp registers the dock factories first, then
 * creates the window and the area, links them both ways and docks the area in the centre before
 * the tab groups are made. Documents come from a text factory whose views are plain labels. The
 * managers and the project are singletons, so their state can outlast a test.
 */
#pragma once

#include "qtx/application/gui_application.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/dock_splitter.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/text_document.h"
#include "qtx/project/project.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/edit_area.h"
#include "qtx/windows/window_manager.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

/// The window of a text document: a label with its text.
class TTextView : public TDocView {
public:
    TTextView(QWidget* parent, TDocument* document) : TDocView(parent, document)
    {
        auto* layout = new QVBoxLayout(this);
        // The cast is unchecked, so this view must be given text documents, as the factory below
        // does; their bytes are read as UTF-8.
        auto* label = new QLabel(QString::fromUtf8(static_cast<TTextDocument*>(document)->text), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
};

/// Text documents that open in views, so that they can be file tabs.
class TViewedTextFactory : public TTextFactory {
public:
    TViewedTextFactory() : TTextFactory("Wave", kDocWave, "100") { acceptedKinds = {"Wave"}; }

    // A parent that is not a widget turns into null here, and the view is then created without
    // one.
    TDocView* CreateView(QObject* parent, TDocument* document) override
    {
        return new TTextView(qobject_cast<QWidget*>(parent), document);
    }
};

/// An application main window with its edit area as the centre of its dock site, as the main workspace builds them.
class EditAreaTest : public testing::Test {
protected:
    void SetUp() override
    {
        TDockFactories factories;
        factories.splitterFactory = std::make_shared<TDockSplitterFactory>();
        factories.tabGroupFactory = std::make_shared<TFileTabGroupFactory>();
        factories.panelFrameFactory = std::make_shared<TPanelFrameFactory>();
        factories.centerFactory = std::make_shared<TEditAreaFactory>();
        TWindowManager::Instance()->SetDockFactories(factories);

        m_window = new TAppMainWindow(nullptr, "Sonarix", "AppMainWindow", "MenuBarMain", 0);
        m_area = TEditArea::GetEditArea();
        m_area->SetMainWorkspace(m_window);
        m_window->SetEditArea(m_area);
        m_window->DockSite()->DockSpace()->DockCenter(m_area);
        m_area->SetupQuickAccessBar();
        m_area->InstantiateActiveProjectTabGroups(nullptr, {}, true);
        m_window->resize(900, 600);
        m_window->show();
    }

    void TearDown() override
    {
        // Loops over a copy, since closing views can change the manager's own list. A document may
        // go away with its last view, so its presence in the list is checked before the pointer is
        // used again.
        for (TDocument* document : QList<TDocument*>(m_manager.GetDocuments()))
            while (m_manager.GetDocuments().contains(document) && document->GetFirstView())
                document->CloseFirstView();
        delete m_window.data();
    }

    TDocument* Open(const QString& name, const QByteArray& text)
    {
        const TFileName file(m_folder.Write(name, text));
        return m_manager.OpenFile(m_window, file, TDocViewPlacement::Ordinary(), 2).get();
    }

    // Gives null for an index past the last group, so tests can assert on the result; a negative
    // index is not caught.
    TFileTabGroup* Group(int index = 0) const
    {
        const QList<TFileTabGroup*> groups = m_area->FileTabGroups();
        return index < groups.size() ? groups[index] : nullptr;
    }

    static TDocView* ActiveView() { return TGuiApplication::GetInstance()->GetActiveView(); }

    TDocManager& m_manager = *TDocManager::GetInstance();
    TProject& m_project = *TProject::GetInstance();
    TScratchFolder m_folder;
    // Outlives the documents opened through it, because TearDown closes them before the fixture's
    // members are destroyed.
    TViewedTextFactory m_factory;
    QPointer<TAppMainWindow> m_window;
    QPointer<TEditArea> m_area;
};
