/*
 * Registers the application's own types with Qt's meta-type system, so that they can travel in
 * queued signals and be looked up by name. Queued connections find an argument type by the name
 * written in the signal, so registration has to come before the first such connection.
 */
#include "qtx/application/application_state.h"

#include "base/file_names/file_name_list.h"
#include "qtx/application/tool_tip_data.h"
#include "qtx/commands/action_key.h"
#include "qtx/documents/doc_types.h"
#include "qtx/tool/background_tasks/thread_controller.h"
#include "qtx/tool/transfer/mime_data.h"

#include <QUuid>
#include <QWidget>

void RegisterApplicationMetaTypes()
{
    qRegisterMetaType<ELogMessType>();
    qRegisterMetaType<TAString>();
    qRegisterMetaType<TWString>();
    qRegisterMetaType<TActionKey>("TActionKey");
    qRegisterMetaType<TFileName>();
    qRegisterMetaType<TFileNameList>("TFileNameList");
    qRegisterMetaType<TToolTipData>();
    qRegisterMetaType<QByteArray>("TByteString");
    qRegisterMetaType<QUuid>("TUuid");
    qRegisterMetaType<bool*>("bool*");
    qRegisterMetaType<QPointer<QWidget>>();
    // Both session ids are plain quint64 values; each alias needs its own entry, because
    // signatures use the alias. TMimeDataPtr likewise has two spellings below.
    qRegisterMetaType<quint64>("TTaskSessionId");
    qRegisterMetaType<quint64>("TThreadSessionId");
    qRegisterMetaType<std::function<void()>>("FnVoid");
    qRegisterMetaType<std::function<QVariant()>>("FnGetQVariant");
    qRegisterMetaType<TMimeDataPtr>("TMimeDataPtr");
    qRegisterMetaType<TMimeDataPtr>("shared_ptr<TMimeData>");
    qRegisterMetaType<TDocSessionId>("TDocSessionId");
    qRegisterMetaType<TAbstractThreadControllerPtr>("TAbstractThreadControllerPtr");
    // TODO(qtx): register TFileGroupId, TFileItemId, EFileAction, BUserAction, EEditingType.
}
