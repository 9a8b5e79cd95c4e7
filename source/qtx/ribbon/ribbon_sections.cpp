// The ribbon's sections: adding them, switching between them, folding, and the state they keep.

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/ribbon/ribbon.h"
#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/ribbon/ribbon_section.h"
#include "qtx/ribbon/ribbon_tab_bar.h"
#include "qtx/tool/desktop/app_folders.h"
#include "qtx/tool/windows/anti_flicker.h"

#include "base/files/file.h"

#include <QApplication>
#include <QDesktopWidget>

namespace {

// Names the file and also the root of its stream; OpenRibbonConfig rejects a file whose root
// differs.
constexpr char kConfigName[] = "RibbonConfig";

TAutoSetting gRibbonSetting(102, "Ribbon", [](auto& stream) {
    TRibbonOptions& options = RibbonOptions();
    stream.Field(options.quickAccessBarPosition, "qap");
    stream.Field(options.hideUnusedTabs, "aht");
});

/// Disables a widget's updates for a scope, unless they were switched off for it explicitly before.
class TUpdatesOff {
public:
    explicit TUpdatesOff(QWidget* widget) : m_widget(widget), m_own(!widget->testAttribute(Qt::WA_ForceUpdatesDisabled))
    {
        if (m_own)
            widget->setUpdatesEnabled(false);
    }
    ~TUpdatesOff()
    {
        // With nested scopes on one widget the inner one finds updates already off, so only the
        // outermost turns them on again.
        if (m_own)
            m_widget->setUpdatesEnabled(true);
    }
    Q_DISABLE_COPY_MOVE(TUpdatesOff)

private:
    QWidget* m_widget;
    bool m_own;
};

// Asks the tab about its visibility relative to its parent, so a section counts as offered even
// while the whole ribbon is hidden.
bool IsOffered(const TRibbonSection* section)
{
    return section->isVisible() || (section->Tab() && section->Tab()->isVisibleTo(section->Tab()->parentWidget()));
}

// AddSection creates sections with an empty title and gives the text to the tab alone, so the
// tab's text comes first.
QString NameOf(const TRibbonSection* section)
{
    return section->Tab() ? section->Tab()->Text() : section->Title();
}

} // namespace

// A function-local static is built at the first call, so the setting's lambda can reach it
// regardless of the order in which globals are initialised.
TRibbonOptions& RibbonOptions()
{
    static TRibbonOptions options;
    return options;
}

TRibbonSection* TRibbon::AddSection(int index, const QByteArray& key, const QIcon& tabIcon, const QString& tabText,
                                    const char* actionKey, int tabKind)
{
    auto* section = new TRibbonSection(this, key, QString());
    InsertSectionAt(index, section, tabIcon, tabText, actionKey, tabKind);
    return section;
}

void TRibbon::InsertSection(int index, TRibbonSection* section, const QIcon& tabIcon, const char* actionKey,
                            int tabKind)
{
    section->setParent(this);
    section->m_ribbon = this;
    const QString text = section->Tab() ? section->Tab()->Text() : section->Title();
    InsertSectionAt(index, section, tabIcon, text, actionKey, tabKind);
}

void TRibbon::InsertSectionAt(int index, TRibbonSection* section, const QIcon& icon, const QString& text,
                              const char* actionKey, int tabKind)
{
    // The tab bar decides the final position, for example for index -1. Sections and tabs must
    // share their indices, because the rest of the ribbon uses one index for both.
    const int position = m_tabBar->InsertTab(index, icon, text, tabKind);
    m_sections.insert(position, section);
    // Keeps pointing at the same section: with section 2 current, an insertion at 1 makes it 3.
    if (m_currentSection >= position && m_sections.size() > 1)
        ++m_currentSection;
    section->AttachTab(m_tabBar->Tab(position));
    if (actionKey && *actionKey)
        m_tabBar->Tab(position)->setProperty("_cm_ActionKey", QByteArray(actionKey));
    // Docked sections stay hidden until they become current.
    section->inSwitch = true;
    section->QWidget::setVisible(false);
    section->inSwitch = false;
    ApplyFolding(section);
    // The list holds indices, which the insertion may have shifted.
    m_laidOutSections.clear();
    if (m_currentSection < 0 && m_tabBar->CurrentIndex() == position && !m_folded)
        _CurrentSectionChanged(position);
}

void TRibbon::_CurrentSectionChanged(int index)
{
    // Callers may pass -1 for no section, as SetFolded does.
    if (index < 0 || index >= m_sections.size())
        return;
    if (m_folded)
        OpenPopup(index);
    else
        SwitchDocked(index);
}

// Saves the old section's configuration, shows the new section and hides the others with painting
// held back. The new section is laid out the first time it becomes current after m_laidOutSections
// was cleared.
void TRibbon::SwitchDocked(int index)
{
    {
        TUpdatesOff off(this);
        const int old = m_currentSection;
        if (m_sections.value(old)) {
            // Emitted before saving, so receivers can still act before the configuration writers
            // run.
            emit signalAboutToSwitchOffSection(old);
            SaveRibbonConfig(old);
        }
        // Takes the focus out of the ribbon, so that it does not remain in a control that is about
        // to be hidden.
        if (old != -1 && old != index && parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
        for (int j = 0; j < m_sections.size(); ++j) {
            TRibbonSection* section = m_sections[j];
            TRibbonTab* tab = section->Tab();
            // Makes setVisible change only the content, not the tab. Withdrawn sections, whose
            // tabs are hidden, are left as they are.
            section->inSwitch = true;
            if (j == index) {
                if (!tab || !tab->isHidden())
                    section->setVisible(true);
                emit section->signalActivated();
            } else {
                if (tab && !tab->isHidden())
                    section->setVisible(false);
                if (j == old)
                    emit section->signalDeactivated();
            }
            section->inSwitch = false;
        }
        m_currentSection = index;
        if (!m_laidOutSections.contains(index)) {
            QEvent request(QEvent::LayoutRequest);
            QApplication::sendEvent(m_sections[index], &request);
            m_sections[index]->update();
            UpdateLayout();
            m_laidOutSections.append(index);
        }
    }
    // Outside the block above, so updates are on again when receivers run.
    emit signalCurrentSectionChanged(index);
}

// Shows a folded section as a popup below the tab bar, or above it when the screen lacks room
// below.
void TRibbon::OpenPopup(int index)
{
    TRibbonSection* section = m_sections[index];
    section->setMinimumSize(0, 0);
    section->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // With an empty geometry, showing the section lays out nothing; the real geometry set at the
    // end brings the resize that does.
    section->setGeometry(0, 0, 0, 0);
    {
        TUpdatesOff off(section);
        if (auto* popup = qobject_cast<TRibbonSection*>(QApplication::activePopupWidget()))
            popup->close();
        const int margin = style()->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, section);
        const int height = PanelAreaHeight() + 3 * margin + 1;
        QPoint origin = mapToGlobal(QPoint(0, m_tabBarRect.bottom()));
        // With 1040 rows available, an origin at 900 and a height of 170 would end at 1070, so the
        // popup goes above the tabs.
        if (QApplication::desktop()->availableGeometry(this).height() < origin.y() + height)
            origin = mapToGlobal(QPoint(0, m_tabBarRect.top() - height));
        if (configuringDepth == 0) {
            // Must be set before setVisible, which would otherwise act on the tab instead of the
            // popup window.
            section->openedByUser = true;
            section->setVisible(true);
        }
        section->setGeometry(QRect(origin, QSize(sizeHint().width(), height)));
    }
    section->update();
    emit signalCurrentSectionChanged(index);
}

// Turns the section into a popup or back into a docked child, to match m_folded. A section that is
// already docked is left alone apart from the ribbon's layout.
void TRibbon::ApplyFolding(TRibbonSection* section)
{
    UpdateLayout();
    if (m_folded) {
        section->inSwitch = true;
        if (!section->Tab() || !section->Tab()->isHidden())
            section->QWidget::setVisible(false);
        section->inSwitch = false;
        // setWindowFlags hides the widget when it becomes a window or stops being one. The lock
        // keeps that from being taken as a withdrawal of the section.
        ++section->visibilityLock;
        section->setWindowFlags(Qt::Popup);
        --section->visibilityLock;
        section->setFocusPolicy(Qt::NoFocus);
        // The popup takes no focus itself; requests for it go to the ribbon.
        section->setFocusProxy(this);
        section->popup = true;
        section->setUpdatesEnabled(true);
    } else if (section->windowFlags() & (Qt::Popup | Qt::Window)) {
        ++section->visibilityLock;
        section->setWindowFlags(section->windowFlags() & ~(Qt::Popup | Qt::Window));
        --section->visibilityLock;
        section->popup = false;
    } else {
        return;
    }
    QEvent request(QEvent::LayoutRequest);
    QApplication::sendEvent(section, &request);
    section->update();
}

void TRibbon::_ToggledFolding()
{
    SetFolded(!m_folded);
}

void TRibbon::SetFolded(bool folded)
{
    if (folded == m_folded)
        return;
    {
        // TODO(qtx): lay no cover while the window manager is busy, once it tells.
        const TScopedAntiFlicker cover(kSnapshotCover, isVisible() ? this : nullptr, nullptr, 100);
        m_folded = folded;
        // A docked ribbon needs a current tab, while a folded one may have none, so the first is
        // chosen.
        if (!folded && !m_tabBar->Tabs().isEmpty() &&
            (m_tabBar->CurrentIndex() < 0 || m_tabBar->CurrentIndex() >= m_tabBar->Tabs().size())) {
            m_tabBar->SetCurrentIndex(0, false);
            m_currentSection = 0;
        }
        for (TRibbonSection* section : m_sections)
            ApplyFolding(section);
        if (!folded) {
            const int current = m_tabBar->CurrentIndex();
            // Every section has just changed its form, so earlier layouts no longer count and the
            // current section is switched to anew.
            m_laidOutSections.clear();
            _CurrentSectionChanged(current >= 0 && current < m_sections.size() ? current : -1);
        }
        m_tabBar->RefreshTabs();
        UpdateLayout();
        adjustSize();
        updateGeometry();
        UpdateFoldingIcon();
    }
    emit signalMinimizeChanged(folded);
}

bool TRibbon::ActivateNamedSection(const QString& text, bool evenWhenFolded, bool force)
{
    if (m_folded && !evenWhenFolded)
        return false;
    for (int i = 0; i < m_sections.size(); ++i) {
        const TRibbonSection* section = m_sections[i];
        // Ignores case and takes the first match that is offered and enabled, so a withdrawn
        // section does not hide a later one of the same name.
        if (NameOf(section).compare(text, Qt::CaseInsensitive) == 0 && IsOffered(section) && section->isEnabled()) {
            m_tabBar->SetCurrentIndex(i, force);
            m_currentSection = i;
            return true;
        }
    }
    return false;
}

// Keeps the current section as long as it is offered, even if disabled. Otherwise the first
// offered and enabled section takes over, or -1 when there is none. TRibbonSection::setVisible
// calls this when the current section is withdrawn.
void TRibbon::updateCurrentSection()
{
    if (currentSectionCheckDepth > 0)
        return;
    if (const TRibbonSection* current = m_sections.value(m_currentSection); current && IsOffered(current))
        return;
    if (m_sections.isEmpty()) {
        m_currentSection = -1;
        return;
    }
    for (int i = 0; i < m_sections.size(); ++i)
        if (IsOffered(m_sections[i]) && m_sections[i]->isEnabled()) {
            m_tabBar->SetCurrentIndex(i, true);
            m_currentSection = i;
            return;
        }
    m_currentSection = -1;
}

void TRibbon::AddConfigWriter(const QByteArray& sectionKey, TConfigWriter writer)
{
    m_configWriters.insert(sectionKey, std::move(writer));
}

void TRibbon::SaveRibbonConfig(int index)
{
    const TRibbonSection* section = m_sections.value(index);
    // The index only decides whether to save at all. The stream then gets a chunk for every key
    // with a writer, because the file is written as a whole.
    if (!section || !m_configWriters.contains(section->Key()))
        return;
    TTaggedOutputStream stream(ETaggedEncoding::Binary, kConfigName);
    for (const QByteArray& key : m_configWriters.uniqueKeys()) {
        stream.OpenChunk(key.constData());
        for (const TConfigWriter& writer : m_configWriters.values(key))
            writer(stream);
        stream.CloseChunk();
    }
    const QByteArray bytes = stream.ToByteArray();
    // Skips the write when nothing changed since the last save, which is common when merely
    // switching tabs.
    if (bytes == m_lastSavedConfig)
        return;
    m_lastSavedConfig = bytes;
    (void)stream.saveAs(GetWindowConfigFile(kConfigName), false, false);
}

// The caller owns the stream, which is never null: a missing or invalid file, or one with another
// root name, yields a default-constructed stream.
TTaggedInputStream* TRibbon::OpenRibbonConfig()
{
    const TFileName file = GetWindowConfigFile(kConfigName);
    if (TFile::Exists(file)) {
        auto stream = std::make_unique<TTaggedInputStream>(ETaggedEncoding::Binary, file, EOnDamage::Invalidate);
        if (stream->IsValid() && stream->RootName() == kConfigName)
            return stream.release();
    }
    return new TTaggedInputStream;
}
