/*
 * Plays, previews and describes the file that is current in the browser. GetPlayTarget turns that
 * file and the chosen region into a target; the play paths send it either to the preview widget or
 * to m_playback, and Plays() later recognises a repeated request by the target remembered in
 * m_playback. A change of selection runs through AfterSelectionPlayback, which refreshes the
 * preview first and then auto-plays at once or after the click check. SomethingPlays decides the
 * play button's icon and whether the master section can be switched.
 */
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/playback/playback_control.h"
#include "documents/audio_object.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/style/icons/named_icons.h"
#include "shell/filebrowser/audio_region_widget.h"
#include "shell/filebrowser/file_browser.h"
#include "shell/filebrowser/file_browser_file_view.h"
#include "shell/filebrowser/file_browser_type_states.h"
#include "shell/filebrowser/file_system_model.h"
#include "shell/filebrowser/file_system_sort_filter_proxy.h"
#include "shell/filebrowser/filter_combo_widget.h"
#include "wave/document/audio_file_info_cache.h"
#include "wave/document/wave.h"
#include "wave/document/wave_factory.h"
#include "wave/panels/metadata_control.h"
#include "wave/panels/wave_preview_widget.h"

#include <QCursor>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>

namespace {

constexpr uint32_t kWaveType = 1;
constexpr int kArrowKeyWindowMs = 300;
constexpr int kRegionReplayMs = 800;
constexpr int kRoutingThroughMasterSection = 2;
constexpr int kRoutingBypass = 1;
const QPoint kTipOffset(20, 10);

TAudioObject* OpenDocumentOf(const QString& path)
{
    TDocManager* manager = TDocManager::GetInstance();
    return manager && !path.isEmpty() ? qobject_cast<TAudioObject*>(manager->FindDocument(WaveFactory(), path))
                                      : nullptr;
}

bool DocumentPlays(const TAudioObject* document)
{
    const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    return document && mediator && mediator->isPlayingDocument(document);
}

void MarkStopped(TFileBrowserPlayback& playback)
{
    playback._Stop();
}

} // namespace

TPlayTarget TFileBrowser::GetPlayTarget() const
{
    TPlayTarget target;
    auto [start, end] = m_regionWidget->GetCurrentRange();
    // An end below the start means that no range is chosen. A current item at 48000 then gives
    // start = end = 48000, a position; a negative value keeps the pair as it is, and without an
    // item both become 0.
    if (end < start) {
        if (const QTreeWidgetItem* item = m_regionWidget->currentItem()) {
            const qint64 value = item->data(1, TAudioRegionWidget::kStartRole).toLongLong();
            if (value >= 0)
                start = end = value;
        } else {
            start = end = 0;
        }
    }
    target.start = start;
    target.end = end;
    const QFileInfo current = CurrentFileInfo();
    target.path = current.isDir() ? QString() : current.filePath();
    target.bypassMasterSection = !m_useMasterSection;
    return target;
}

// True tells the caller that the request was used up by stopping, so it must not start the same
// target again.
bool TFileBrowser::StopIfPlayingCurrent()
{
    if (!m_playback->Plays(GetPlayTarget()))
        return false;
    StopPlayback();
    MarkStopped(*m_playback);
    return true;
}

void TFileBrowser::AutoPlayCurrent()
{
    if (!m_autoPlay)
        return;
    const TPlayTarget target = GetPlayTarget();
    if (m_playback->Plays(target)) {
        StopPlayback();
        MarkStopped(*m_playback);
    } else if (IsPreviewShown() && m_preview->Wave()) {
        m_preview->play(target.start, !target.bypassMasterSection);
        // The preview widget plays outside m_playback, so the target is stored by hand; otherwise
        // Plays() would compare with an older one.
        m_playback->m_target = target;
    } else {
        m_playback->Play(target);
    }
}

void TFileBrowser::OnPlayButton()
{
    const TPlayTarget target = GetPlayTarget();
    // The file may be playing as an open document, apart from the preview; the button then stops
    // it before the preview's state is looked at.
    if (TAudioObject* open = OpenDocumentOf(target.path); DocumentPlays(open)) {
        StopPlayback();
        return;
    }
    // With auto-play on, this shortcut is skipped and the branches below decide, so a newly chosen
    // file can start while another one still plays.
    if (!m_notPlaying && !m_autoPlay) {
        StopPlayback();
        return;
    }
    if (m_regionWidget->hasFocus()) {
        m_playback->Play(target);
    } else if (IsPreviewShown()) {
        if (TWave* wave = m_preview->Wave()) {
            if (DocumentPlays(wave))
                GlobalPlayStop(wave);
            else
                m_preview->play(target.start, !target.bypassMasterSection);
        }
        m_playback->m_target = target;
    } else if (m_playback->Plays(target)) {
        StopPlayback();
        MarkStopped(*m_playback);
    } else {
        m_playback->Play(target);
    }
}

bool TFileBrowser::SomethingPlays() const
{
    if (IsPreviewShown())
        return m_preview->Wave() && DocumentPlays(m_preview->Wave());
    return m_playback->m_playing;
}

void TFileBrowser::OnMasterSectionButton()
{
    m_useMasterSection = m_ui->useMasterSection->isChecked();
    // The choice is stored for the current file type before the check, so it is kept when nothing
    // plays; a running playback is rerouted at once.
    m_filterCombo->CurrentState().uma = m_useMasterSection;
    if (!SomethingPlays())
        return;
    if (TPlaybackControl* control = TPlaybackControl::Instance())
        if (control->document)
            control->document->SetMasterSectionRouting(m_useMasterSection ? kRoutingThroughMasterSection
                                                                          : kRoutingBypass);
}

void TFileBrowser::_SetAutoPlayEnabled()
{
    m_autoPlay = m_ui->autoPlayButton->isChecked();
    m_filterCombo->CurrentState().aut = m_autoPlay;
}

void TFileBrowser::_SetAutoPlayButtonAndPreviewEnabled(uint flag)
{
    m_audioControlsEnabled = flag == kWaveType;
    TFileBrowserTypeState& state = m_filterCombo->CurrentState();
    // The buttons are loaded from the type's state first, because the steps below read the members
    // back from the buttons.
    m_ui->autoPlayButton->setChecked(state.aut);
    m_ui->useMasterSection->setChecked(state.uma);
    m_autoPlay = m_ui->autoPlayButton->isChecked();
    m_filterCombo->CurrentState().aut = m_autoPlay;
    OnMasterSectionButton();
    ApplyEnableFlags();
    if (m_preview)
        m_preview->setVisible(m_audioControlsEnabled);
}

void TFileBrowser::_SetPlayButtonState()
{
    if (SomethingPlays()) {
        m_ui->playButton->setIcon(GetNamedIcon(QStringLiteral("stop 16")));
        m_ui->useMasterSection->setEnabled(false);
        m_notPlaying = false;
    } else {
        m_ui->playButton->setIcon(GetNamedIcon(QStringLiteral("play 16")));
        m_ui->useMasterSection->setEnabled(m_audioControlsEnabled);
        // Must be set before UpdatePlayControls: ApplyEnableFlags reads it, and an old false would
        // disable the master section button again.
        m_notPlaying = true;
        UpdatePlayControls();
    }
}

bool TFileBrowser::IsCurrentPlayable() const
{
    const QFileInfo current = CurrentFileInfo();
    if (!current.isFile())
        return false;
    const TAudioStreamInfo info = GetAudioFileInfo(current);
    return info.Get() && info.Get()->sampleRate != 0 && info.IsKnownAudioFile();
}

void TFileBrowser::UpdatePlayControls()
{
    if (!m_audioControlsEnabled)
        return;
    // During playback m_playEnabled keeps its value, so a button that was enabled stays usable for
    // stopping even if the new current file is not playable.
    if (!SomethingPlays())
        m_playEnabled = IsCurrentPlayable();
    ApplyEnableFlags();
}

bool TFileBrowser::IsPreviewShown() const
{
    if (!m_preview || !m_preview->isVisible())
        return false;
    const QList<int> sizes = m_ui->wavePreviewSplitter->sizes();
    // A pane dragged shut may still report itself visible, but its size is 0: sizes of 400 and 0
    // mean not shown.
    return !sizes.isEmpty() && sizes.last() != 0;
}

void TFileBrowser::ClearPreview()
{
    if (!m_preview)
        return;
    m_preview->detach();
    // The empty path makes the next UpdatePreview see a difference, so even the same file is
    // attached again.
    m_preview->SetPath(QString());
    m_preview->update();
}

void TFileBrowser::UpdatePreview()
{
    if (!IsPreviewShown() || !IsCurrentPlayable()) {
        ClearPreview();
        NotifyMetaDataFileFocus(nullptr, TMetaDataControl::kFileBrowserFile);
        return;
    }
    if (m_fileView->selectionModel()->selectedRows().size() > 1)
        return;
    const QString path = m_proxy->data(m_fileView->currentIndex(), QFileSystemModel::FilePathRole).toString();
    if (path != m_preview->Path())
        m_preview->attachToWave(path);
    // Comes after the attach, so that Wave() belongs to the current path and not to the file
    // before it.
    if (m_fileView->hasFocus())
        NotifyMetaDataFileFocus(m_preview->Wave(), TMetaDataControl::kFileBrowserFile);
}

void TFileBrowser::FileListFocusChanged(bool focused)
{
    // The metadata window follows the previewed file while the file list has the focus.
    TWave* wave = focused && m_preview ? m_preview->Wave() : nullptr;
    NotifyMetaDataFileFocus(wave, TMetaDataControl::kFileBrowserFile);
}

void TFileBrowser::CheckAudioRegions()
{
    const QFileInfo current = CurrentFileInfo();
    const bool has = m_regionWidget->LoadFile(current, !g_showAudioRegionList);
    // A file without regions hides both tip and list; with regions, g_showAudioRegionList picks
    // between the tip, which offers the list, and the list itself.
    if (!has) {
        HideRegionTip();
        m_regionWidget->hide();
    } else if (!g_showAudioRegionList) {
        ShowRegionTip();
    } else {
        m_regionWidget->show();
    }
}

void TFileBrowser::ShowRegionTip()
{
    // TODO(qtx): the application's tip label; until it exists a small popup of the browser carries the link.
    if (!m_regionTip) {
        m_regionTip = new QLabel(this, Qt::ToolTip);
        m_regionTip->setTextFormat(Qt::RichText);
        m_regionTip->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(m_regionTip, &QLabel::linkActivated, this, [this](const QString& link) {
            // Must match the href set below. QLabel emits linkActivated instead of opening the
            // link itself, because opening external links is off by default.
            if (link == QLatin1String("_OpenAudioRegions_"))
                _OpenAudioRegions();
        });
    }
    m_regionTip->setText(tr("This file contains audio regions") +
                         QStringLiteral("<br><br><a href=\"_OpenAudioRegions_\">") + tr("Show Audio Regions") +
                         QStringLiteral("</a>"));
    m_regionTip->adjustSize();
    m_regionTip->move(QCursor::pos() + kTipOffset);
    m_regionTip->show();
}

void TFileBrowser::HideRegionTip()
{
    if (m_regionTip)
        m_regionTip->hide();
}

void TFileBrowser::_OpenAudioRegions()
{
    g_showAudioRegionList = true;
    HideRegionTip();
    m_regionWidget->show();
}

void TFileBrowser::AfterSelectionPlayback()
{
    // TODO(audio): a preview whose file had to be decoded first starts its auto-play 200 ms later.
    UpdatePreview();
    m_selectionChangedSinceClick = true;
    if (!m_autoPlay)
        return;
    // Keys need no wait for a double click: an arrow key 250 ms ago plays at once, while after 301
    // ms the selection is treated as a click and waits for the check.
    const bool recentArrowKey = FileBrowserClockMs() - m_fileView->m_lastArrowKeyTime <= kArrowKeyWindowMs;
    if (!m_selectionByUser)
        return;
    if (StopIfPlayingCurrent())
        return;
    // Both flags are lowered before the check starts, so that it sees only a release or double
    // click that comes after this point.
    m_fileView->m_mouseReleased = false;
    m_fileView->m_doubleClicked = false;
    if (!recentArrowKey)
        m_fileView->StartClickCheck();
    else
        AutoPlayCurrent();
}

void TFileBrowser::PlayFromRegionList(bool fromSingleClick)
{
    const int64_t now = FileBrowserClockMs();
    // Keeps a second call soon after the first from restarting playback: after a play at 5000, a
    // call at 5300 returns and one at 5800 goes on. A stored 0 means nothing has been played from
    // the list yet.
    if (m_lastRegionPlayMs != 0 && now - m_lastRegionPlayMs < kRegionReplayMs)
        return;
    const TPlayTarget target = GetPlayTarget();
    TAudioObject* open = OpenDocumentOf(target.path);
    if (!fromSingleClick || m_autoPlay || DocumentPlays(open)) {
        if (IsPreviewShown() && m_preview->Wave())
            m_preview->play(target.start, !target.bypassMasterSection);
        else
            m_playback->Play(target);
        m_playback->m_target = target;
        m_lastRegionPlayMs = now;
    }
}

QString TFileBrowser::_Play(const QString& text, int mode)
{
    const TPlayTarget target = GetPlayTarget();
    // The end of the range is not part of the key, so regions of a file with the same start share
    // one.
    const QString key = MakePlayItemKey(TFileName(target.path), target.start);
    if (text == QLatin1String("QueryHint"))
        return key;
    if (mode == 0 && m_playback->Plays(target)) {
        StopPlayback();
        return key;
    }
    if (!IsPreviewShown()) {
        if (m_playback->Plays(target)) {
            StopPlayback();
            MarkStopped(*m_playback);
        } else {
            m_playback->Play(target);
        }
    } else if (TWave* wave = m_preview->Wave()) {
        if (DocumentPlays(wave))
            GlobalPlayStop(wave);
        else
            m_preview->play(target.start, !target.bypassMasterSection);
    }
    return key;
}
