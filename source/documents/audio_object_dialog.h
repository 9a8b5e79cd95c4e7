#pragma once

#include "audio/values/time_format_supplier.h"
#include "qtx/dialogs/dialog.h"

/// The base of the dialogs that work on an audio document and show times: every change of the time format of the
/// document reaches OnNewTimeFormat. A dialog that is not modal is a tool window beside the work. Main thread.
class TAudioObjectDialog : public TDialog, public TAbstractTimeFormatSupplier {
    Q_OBJECT

public:
    TAudioObjectDialog(QWidget* parent, bool modal);

    /// Reformats the time fields; ignores the change in this class.
    virtual void OnNewTimeFormat(TTimeFlags format, const TTimeContext& metrics);

public slots:
    void _OnNewTimeFormat(TTimeFlags format, const TTimeContext& metrics);
};
