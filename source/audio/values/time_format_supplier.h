#pragma once

#include "base/texts/time_context.h"
#include "base/texts/time_format.h"

#include <QObject>

#include <functional>

class TAbstractTimeFormatSupplier;

/// The voice of a supplier, which as a second base of a widget cannot have signals of its own.
class TTimeFormatNotifier : public QObject {
    Q_OBJECT

public:
    explicit TTimeFormatNotifier(TAbstractTimeFormatSupplier& supplier) : m_supplier(supplier) {}

    TAbstractTimeFormatSupplier& Supplier() const { return m_supplier; }

signals:
    void signalNewTimeFormat(TTimeFlags format, const TTimeContext& metrics);

private:
    TAbstractTimeFormatSupplier& m_supplier;
};

/// A window that knows in which format times are to be shown, because it follows a view or a document: its source.
/// It emits its notifier's signal whenever format or metrics change. Main thread.
class TAbstractTimeFormatSupplier {
public:
    using TDisplayFunction = std::function<void(TTimeFlags format, const TTimeContext& metrics)>;

    virtual ~TAbstractTimeFormatSupplier();

    /// Also copies both into m_timeFormat and m_timeMetrics. Without a source it changes nothing and returns false.
    virtual bool GetTimeFormat(TTimeFlags& format, TTimeContext& metrics) = 0;
    /// These two are empty without a source. The offset is the origin that the source's ruler shows.
    virtual QString LengthToText(int64_t samples) = 0;
    virtual QString PositionToText(int64_t position, bool addOffset) = 0;

    TTimeFormatNotifier& TimeFormatNotifier() { return m_notifier; }
    /// What the last successful GetTimeFormat reported.
    TTimeFlags CurrentTimeFormat() const { return m_timeFormat; }
    const TTimeContext& CurrentTimeMetrics() const { return m_timeMetrics; }

    /// Calls `apply` now, and after every change for as long as the display lives. Without a source the first call
    /// gets the display's own format and metrics back.
    void AttachTimeDisplay(QObject* display, TTimeFlags format, TTimeContext metrics, const TDisplayFunction& apply);
    /// Passes the changes of another supplier on to this one's displays.
    void RelayTimeFormatOf(TAbstractTimeFormatSupplier& other);

protected:
    TTimeFlags m_timeFormat = TimeFlags::kClockToMilliseconds;
    TTimeContext m_timeMetrics;

private:
    TTimeFormatNotifier m_notifier{*this};
};
