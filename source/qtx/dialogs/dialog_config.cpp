/*
 * Restores what a dialog remembers when it is first shown and writes it back in SaveConfig. The
 * first show event loads the preset, the histories and the geometry, and then places the dialog by
 * m_forcedOpenPosition, which RestoreGeometry may have set to k_op_nil so that the restored place
 * stands. WriteMainSettings and ReadMainSettings share the chunk and field names, so a name
 * changed in one has to change in the other. While either run lasts, m_configIo tells which of the
 * two is going on.
 */
#include "qtx/dialogs/dialog_base.h"

#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/strings/qstring_tools.h"
#include "qtx/application/run_modes.h"
#include "qtx/dialogs/dialog_placement.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/desktop/app_folders.h"
#include "qtx/tool/help/help_log.h"
#include "qtx/tool/windows/window_placement.h"

#include <QDialog>
#include <QScopedValueRollback>

void TDialogBase::_showEvent(QShowEvent* event)
{
    qCInfo(LogCategoryAssistant) << "Dialog name for Assistant:" << CamelCaseToUnderscores(m_dialog->objectName());
    // Later shows skip the loading and the placing, so a dialog that is hidden and shown again is
    // not moved back by its opening rule.
    if (m_showState == EShowState::NotYet) {
        m_showState = EShowState::Showing;
        if (!(m_configFlags & kConfigNone))
            LoadConfig();
        if (m_forcedOpenPosition != k_op_nil && !m_keepPosition && m_dialog->isWindow())
            PlaceDialog(*m_dialog, m_forcedOpenPosition);
        m_showState = EShowState::Shown;
    }
    BaseShowEvent(event);
    TSingleShotTimer::CallLater(GetProxy(), "_AfterShow");
    RegisterTopWindow();
}

TFileName TDialogBase::GetConfigFileName() const
{
    return GetWindowConfigFile((m_configName.isEmpty() ? m_dialog->objectName() : m_configName).toUtf8());
}

void TDialogBase::LoadConfig()
{
    const QScopedValueRollback loading(m_configIo, EConfigIo::Loading);
    const TFileName file = GetConfigFileName();
    const bool exists = TFile::Exists(file);
    // Without a file an empty stream goes through the same steps, so ApplyPreset runs on the very
    // first opening too.
    TTaggedInputStream config =
        exists ? TTaggedInputStream(ETaggedEncoding::Binary, file, EOnDamage::Invalidate) : TTaggedInputStream();

    ApplyPreset(config);
    if (exists)
        qCInfo(LogCategoryWindowPos) << "TDialogBase::LoadConfig" << file;
    LoadDialogHistories(m_dialog, config, &m_itemViewHistories, m_noTabRestore);

    const bool reopensInPlace = m_forcedOpenPosition == k_op_nil || m_forcedOpenPosition == k_op_parentCenterOrSo;
    if (reopensInPlace && !m_keepPosition && !(m_configFlags & kConfigNoMainSettings))
        ReadMainSettings(config);
}

void TDialogBase::ReadMainSettings(TTaggedInputStream& config)
{
    const auto chunk = config.Chunk("MainSettings");
    if (!chunk)
        return;
    // A geometry stored under another font size, say 9 when it is 11 now, would not fit the
    // controls, so it is dropped and the size computed anew. The stored alternate size is left
    // unread as well.
    if (config.ReadInt32(kOwnFontSize, "FontSize") != m_fontSize) {
        qCInfo(LogCategoryWindowPos) << "skipped because of font size";
        TSingleShotTimer::CallLater(GetProxy(), "_adjustSize");
        return;
    }
    if (m_dialog->isWindow())
        RestoreGeometry(config);
    m_alternateSize = {};
    config.Field(m_alternateSize, "Asz");
}

void TDialogBase::RestoreGeometry(TTaggedInputStream& config)
{
    const QByteArray geometry = config.ReadByteArrayOrDefault({}, "geo");
    if (geometry.isEmpty() || !m_dialog->restoreGeometry(QByteArray::fromBase64(geometry)))
        return;
    m_geometryRestored = true;
    qCInfo(LogCategoryWindowPos) << "m_dialog->restoreGeometry" << m_dialog->mapToGlobal({});

    if (QRect ownerThen; m_dialog->parentWidget() && config.ReadQRect(ownerThen, "Prc")) {
        const QRect ownerNow = GetWindowGlobalFrameRect(m_dialog->parentWidget());
        // With the owner where it was at saving, the rule is dropped and the restored geometry
        // stands. If the owner has moved from (100, 100) to (300, 100), a rule such as
        // k_op_parentCenterOrSo stays, and PlaceDialog runs after this.
        if (ownerThen == ownerNow) {
            m_forcedOpenPosition = k_op_nil;
            qCInfo(LogCategoryWindowPos) << "reset to" << OpenPositionName(k_op_nil);
        } else {
            qCInfo(LogCategoryWindowPos) << "m_forcedOpenPosition" << OpenPositionName(m_forcedOpenPosition)
                                         << ownerThen << ownerNow;
        }
    }

    qCInfo(LogCategoryWindowPos) << "TDialogBase::LoadConfig >> AvoidScreenFrontier";
    if (QPoint position = m_dialog->mapToGlobal({}); AvoidScreenFrontier(m_dialog, position, false))
        m_dialog->move(position);
}

void TDialogBase::SaveConfig(int result)
{
    if (!RunsWithUserInterface() || (m_configFlags & kConfigNone))
        return;

    const QScopedValueRollback saving(m_configIo, EConfigIo::Saving);
    bool saved = false;
    try {
        TTaggedOutputStream config(ETaggedEncoding::Binary, "DialogConfig");
        if (!(m_configFlags & kConfigNoMainSettings))
            WriteMainSettings(config);
        SaveDialogHistories(m_dialog, config, &m_itemViewHistories);
        StoreSettings(config, result);
        // Only this last step can set saved, so an exception from a step before it is reported
        // just like a failed write.
        saved = config.saveAs(GetConfigFileName());
    } catch (...) {
        // Reported below; the dialog must close all the same.
    }
    if (!saved) {
        LOG_NO_GO_ZONE_ONCE();
    }
}

void TDialogBase::WriteMainSettings(TTaggedOutputStream& config) const
{
    const auto chunk = config.Chunk("MainSettings");
    config.WriteInt32(m_fontSize, "FontSize");
    config.WriteBytes(m_dialog->saveGeometry().toBase64(), "geo");
    if (m_alternateSize.isValid())
        config.WriteQSize(m_alternateSize, "Asz");
    if (const QRect owner = GetWindowGlobalFrameRect(m_dialog->parentWidget()); !owner.isEmpty())
        config.WriteQRect(owner, "Prc");
}
