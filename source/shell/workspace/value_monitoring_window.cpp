/*
 * Shows the shared value-monitoring model in a table window with Reset and Freeze buttons. A
 * global pointer tracks the window, and two further globals, kept in the settings, hold its
 * geometry and whether it was open. At quit the open flag is taken before the window is closed,
 * and closing saves the geometry. At start the flag decides whether a window is built and given
 * that geometry back.
 */
#include "shell/workspace/value_monitoring_window.h"
#include "base/settings/auto_setting.h"
#include "qtx/application/log/value_monitoring_model.h"
#include "qtx/tool/window_activation.h"
#include "shell/workspace/main_workspace.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>

// The QPointer turns null by itself when the window is destroyed, which is how the functions below
// learn that it is gone.
QPointer<TValueMonitoringWindow> gValueMonitoringWindow;
TWindowStateRecord gValueMonitoringWindowState;
bool gValueMonitoringWindowVisible = false;

namespace {

TAutoSetting gValueMonitoringWindowSetting(200, "ValueMonitoringWindow", [](auto& stream) {
    stream.Field(gValueMonitoringWindowState, "geo", 0);
    stream.Field(gValueMonitoringWindowVisible, "vis", 0);
});

} // namespace

TValueMonitoringWindow::TValueMonitoringWindow(QWidget* parent)
    : TMainWindow(parent, {}, 0, Qt::Window, {}, "ValueMonitoringWindow", {}, 0, 0)
{
    // Otherwise an open monitoring window would keep the application running after its last other
    // window had closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A closed window is gone; the model keeps gathering, and the next command makes a new window.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle(tr("Value Monitoring"));
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QHBoxLayout;
    auto* reset = new QPushButton(tr("Reset"), central);
    m_freeze = new QPushButton(tr("Freeze"), central);
    m_freeze->setCheckable(true);
    strip->addWidget(reset);
    strip->addWidget(m_freeze);
    strip->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(strip, 0, 0);
    m_table = new QTableView(central);
    TValueMonitoringModel& model = GetValueMonitoringModel();
    m_table->setModel(&model);
    QHeaderView* header = m_table->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    // With precision 0 a resize to contents measures just the visible rows.
    header->setResizeContentsPrecision(0);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->verticalHeader()->minimumSectionSize());
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->addWidget(m_table, 1, 0);
    setCentralWidget(central);
    connect(reset, &QPushButton::clicked, &model, &TValueMonitoringModel::Reset);
    connect(m_freeze, &QPushButton::toggled, &model, &TValueMonitoringModel::SetFrozen);
}

TValueMonitoringWindow::~TValueMonitoringWindow() = default;

void TValueMonitoringWindow::closeEvent(QCloseEvent* event)
{
    // Taken before the base class handles the close, while the window still has its shown
    // geometry.
    gValueMonitoringWindowState = SaveWindowState();
    TMainWindow::closeEvent(event);
}

void OpenValueMonitoringWindow()
{
    auto* window = new TValueMonitoringWindow(TMainWorkspace::Instance());
    gValueMonitoringWindow = window;
    window->RestoreWindowState(&gValueMonitoringWindowState, nullptr);
    // Goes through the guarded pointer again, so nothing is touched if the window was destroyed
    // while its state was restored.
    if (QPointer<TValueMonitoringWindow> alive = gValueMonitoringWindow) {
        QWidget* top = alive->window();
        // Clears the minimised bit alone, so a window restored as maximised stays maximised.
        top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
        top->show();
        top->raise();
    }
}

void ShowValueMonitoringWindow()
{
    if (gValueMonitoringWindow)
        ActivateWindowOf(gValueMonitoringWindow);
    else
        OpenValueMonitoringWindow();
}

void CloseValueMonitoringWindow()
{
    // Must be read before close(), which leads to the pointer being cleared.
    gValueMonitoringWindowVisible = !gValueMonitoringWindow.isNull();
    if (gValueMonitoringWindow)
        gValueMonitoringWindow->close();
}

void ReopenValueMonitoringWindow()
{
    if (gValueMonitoringWindowVisible && !gValueMonitoringWindow)
        OpenValueMonitoringWindow();
}
