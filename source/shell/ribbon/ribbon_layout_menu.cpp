// The ribbon's layout options menu, which places the command bar, the transport bar and the file group tabs, and the
// header height that counts a transport bar at the top.

#include "shell/ribbon/ribbon_control.h"

#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/tool/effects/eye_catcher.h"
#include "qtx/windows/edit_area.h"

#include <QActionGroup>
#include <QTabBar>

#include <functional>

namespace {

struct TChoice {
    const char* text;
    int value;
};

/// Adds an exclusive group of checkable choices, the one of the current value checked; a choice calls the handler.
void AddChoices(TRibbonControl* control, QMenu* menu, std::initializer_list<TChoice> choices, int current,
                std::function<void(int)> handler)
{
    auto* group = new QActionGroup(control);
    group->setExclusive(true);
    for (const TChoice& choice : choices) {
        QAction* action = group->addAction(TRibbonControl::tr(choice.text));
        action->setCheckable(true);
        action->setData(choice.value);
        action->setChecked(choice.value == current);
        menu->addAction(action);
    }
    QObject::connect(group, &QActionGroup::triggered, control,
                     [handler = std::move(handler)](QAction* action) { handler(action->data().toInt()); });
}

/// Rebuilds a bar's layout by hiding and showing it, leaves it hidden for -1 and otherwise flashes it.
void ReshowAndFlash(QWidget* bar, int position)
{
    if (!bar)
        return;
    bar->hide();
    bar->show();
    if (position == -1) {
        bar->hide();
        return;
    }
    new TEyeCatcher(bar, true, 1000);
}

} // namespace

void TRibbonControl::FillLayoutOptionsMenu(TMenu* menu)
{
    const int transport = m_editArea ? m_editArea->TransportBarPosition() : 3;
    const int tabs = m_editArea ? m_editArea->FileGroupTabPosition() : 2;
    menu->addSection(tr("Command Bar"));
    AddChoices(this, menu, {{QT_TR_NOOP("Top Right"), 0}, {QT_TR_NOOP("Top Left"), 2}, {QT_TR_NOOP("Bottom Left"), 1}},
               RibbonOptions().quickAccessBarPosition, [this](int value) { _SetQuickAccessBarPos(value); });
    menu->addSection(tr("Transport Bar"));
    AddChoices(
        this, menu,
        {{QT_TR_NOOP("Top"), 2}, {QT_TR_NOOP("Middle"), 5}, {QT_TR_NOOP("Bottom"), 3}, {QT_TR_NOOP("Hidden"), -1}},
        transport, [this](int value) { ChooseTransportBarPosition(value); });
    AddSeparatorAction(menu);
    // TODO(shell): the alignment is stored in the transport bar's setting and applied to its layout once it exists.
    AddChoices(this, menu, {{QT_TR_NOOP("Left"), 1}, {QT_TR_NOOP("Centered"), 2}, {QT_TR_NOOP("Right"), 4}}, 2,
               [this](int value) { ChooseTransportBarAlignment(value); });
    menu->addSection(tr("File Group Tabs"));
    AddChoices(this, menu,
               {{QT_TR_NOOP("Top"), 2}, {QT_TR_NOOP("Bottom"), 3}, {QT_TR_NOOP("Left"), 0}, {QT_TR_NOOP("Hidden"), -1}},
               tabs, [this](int value) { ChooseFileGroupTabsPosition(value); });
}

void TRibbonControl::ChooseTransportBarPosition(int position)
{
    if (!m_editArea)
        return;
    m_editArea->ArrangeLayout(m_editArea->FileGroupTabPosition(), position);
    ReshowAndFlash(m_editArea->TransportBar(), position);
    m_editArea->update();
}

void TRibbonControl::ChooseFileGroupTabsPosition(int position)
{
    if (!m_editArea)
        return;
    m_editArea->ArrangeLayout(position, m_editArea->TransportBarPosition());
    ReshowAndFlash(m_editArea->FileGroupTabBar(), position);
}

void TRibbonControl::ChooseTransportBarAlignment(int alignment)
{
    if (QWidget* bar = m_editArea ? m_editArea->TransportBar() : nullptr)
        if (QLayout* layout = bar->layout()) {
            layout->setAlignment(Qt::Alignment(alignment));
            layout->setGeometry(layout->geometry());
        }
}

int TRibbonControl::GetHeaderHeight() const
{
    int height = TRibbon::GetHeaderHeight();
    if (m_editArea && m_editArea->TransportBarPosition() == 2)
        if (QWidget* bar = m_editArea->TransportBar())
            height += bar->height();
    return height;
}
