#include "qtx/application/application_state.h"

// TODO(qtx): keep the registry of TLogInstance objects in TState and give these operations their bodies. Until then
// no log can be created, so every id is unknown.

int TApplication::GetAppLogId() const
{
    return m_app->appLogId;
}

int TApplication::CreateLog(const TLogConfig&, bool, bool, bool, bool)
{
    return 0;
}

void TApplication::CloseLog(int& logId)
{
    logId = 0;
}

void TApplication::CloseAllLogs() {}

void TApplication::ConnectLog(int, QObject*, const char*) {}

void TApplication::DisconnectLog(int, QObject*, const char*) {}

void TApplication::GetLogCounts(int, int* warnings, int* errors)
{
    for (int* count : {warnings, errors}) {
        if (count)
            *count = 0;
    }
}

void TApplication::_WriteLog(int, ELogMessType, const QString&, const QString&) {}

void TApplication::WriteLogRaw(int, const QString&, bool) {}

bool TApplication::IsHtmlLog(int)
{
    return false;
}

const TLogConfig* TApplication::LogConfig(int)
{
    return nullptr;
}
