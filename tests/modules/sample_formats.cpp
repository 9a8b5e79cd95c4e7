// A library of three audio file formats, as a third party would ship it.

#include "audio/files/registry/fio_plugin.h"

extern "C" Q_DECL_EXPORT int FIO_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record)
{
    if (index > 2)
        return 0;
    record->flags = kFioCanRead;
    record->typeId = EFileType(100 + index);
    record->shortName = QByteArrayLiteral("sample");
    record->name = QStringLiteral("Sample Format");
    record->description = QString("Made for version %1").arg(host->major);
    record->openExtensions = QString("sf%1").arg(index);
    record->GetValue = [](EFioValue, const TFIO_FileProperties* properties) { return properties->bits / 4.0; };
    return 1;
}
