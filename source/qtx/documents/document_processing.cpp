/*
 * Tells callers, by returning true, that a document with a non-zero m_processingCount must be left
 * alone for now, and logs or reports the reason.
 */
#include "base/logging/log.h"
#include "qtx/application/application.h"
#include "qtx/documents/document.h"

#include <QFile>

bool TDocument::CheckNotBeingProcessed(bool report, int operation)
{
    if (m_processingCount.load() == 0)
        return false;
    const bool logged = LogCategoryFlow().isInfoEnabled();
    if (!report && !logged)
        return true;
    const char* text = operation == kOperationClose ? "%1 is being processed. It cannot be closed now."
                                                    : "%1 is being processed. It cannot be modified now.";
    const QString message = QFile::tr(text).arg(GetDisplayName(kKeepExtension));
    if (logged)
        qCInfo(LogCategoryFlow).noquote() << message;
    // The queued call runs later in the application object's thread, so a check made on another
    // thread neither waits for the message nor shows it itself.
    if (report)
        if (auto* application = TApplication::GetInstance())
            QMetaObject::invokeMethod(application, "_TempInfoMessage", Qt::QueuedConnection, Q_ARG(QString, message),
                                      Q_ARG(int, 2000));
    return true;
}
