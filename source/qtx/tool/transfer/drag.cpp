/*
 * Builds drags with a scaled, translucent picture and turns their drops into queued calls. TDrag
 * publishes its source and resets the pending action; drop targets then record an action in that
 * shared value, and PostDropEvent() reads it when the drop arrives. It copies the event with its
 * data and queues them to the receiver, so the real work starts after the drop handler has
 * returned. The end of a TDrag clears the source and is announced through the application object.
 */
#include "qtx/tool/transfer/drag.h"

#include "qtx/application/gui_application.h"
#include "qtx/style/icons/pixmap_tools.h"
#include "qtx/tool/transfer/mime_data.h"

#include <QDropEvent>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kBoxStep = 10;
constexpr int kSmallestSide = 10;

/// Counts a grab for as long as it lasts.
struct TGrabScope {
    TGrabScope() { ++WidgetGrabCounter(); }
    ~TGrabScope() { --WidgetGrabCounter(); }
};

} // namespace

QPointer<QWidget>& CurrentDragSource()
{
    static QPointer<QWidget> source;
    return source;
}

int& PendingDropAction()
{
    static int action = 0;
    return action;
}

int& WidgetGrabCounter()
{
    static int count = 0;
    return count;
}

QSize FitDragPictureSize(QSize size, int sizeMode, int windowWidth)
{
    if (sizeMode != TDragParameters::kSmallBox && sizeMode != TDragParameters::kLargeBox)
        return size;
    // For the large box, a window 800 wide lowers the minimum to 200; from 1200 upwards it stays
    // at 300.
    const int minimum = sizeMode == TDragParameters::kSmallBox ? 200 : std::min(300, windowWidth / 4);
    const int maximum = sizeMode == TDragParameters::kSmallBox ? 300 : 500;
    if (size.width() <= 0 || size.height() <= 0)
        size = QSize(1, 1);
    // A picture below the minimum on both sides is not enlarged.
    if (size.width() >= minimum || size.height() >= minimum) {
        QSize fitted = size;
        // The box grows until both sides reach the minimum: 1200 x 1000 in the small box stops at
        // 240 x 200. A picture of 400 x 200 never gets there and keeps the last box tried, 290, as
        // 290 x 145.
        for (int box = minimum; box < maximum; box += kBoxStep) {
            fitted = size.scaled(box, box, Qt::KeepAspectRatio);
            if (fitted.width() >= minimum && fitted.height() >= minimum)
                break;
        }
        size = fitted;
    }
    // Very thin pictures lose their proportions here: 2000 x 20 shrinks to 290 x 2 in the small
    // box and becomes 290 x 10.
    if (size.width() < kSmallestSide)
        size.setWidth(kSmallestSide);
    if (size.height() < kSmallestSide)
        size.setHeight(kSmallestSide);
    return size;
}

TDrag::TDrag(const TDragParameters& parameters, QMimeData* data) : QDrag(parameters.source)
{
    CurrentDragSource() = parameters.source;
    PendingDropAction() = 0;
    // A valid grab takes precedence over the picture; with neither, the drag gets no pixmap of its
    // own.
    const bool useGrab = parameters.grab.isValid() && parameters.source;
    if (useGrab || !parameters.picture.isNull()) {
        QPixmap picture;
        {
            const TGrabScope scope;
            picture = useGrab ? parameters.source->grab(parameters.grab) : parameters.picture;
        }
        if (parameters.sizeMode != TDragParameters::kKeepSize) {
            const QWidget* window = parameters.source ? parameters.source->window() : nullptr;
            const QSize size =
                FitDragPictureSize(parameters.picture.isNull() ? parameters.grab.size() : parameters.picture.size(),
                                   parameters.sizeMode, window ? window->width() : 0);
            // The size already carries the proportions, so it is applied literally, including a
            // side raised to the smallest length.
            picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // A negative x puts the picture 24 pixels to the right of the pointer. Its middle lies
            // 32 below: at a height of 200 the hot spot is at y = 68.
            setHotSpot(QPoint(-24, size.height() / 2 - 32));
        }
        setPixmap(MakeTranslucentPixmap(picture, parameters.opacity));
    }
    if (data)
        setMimeData(data);
}

TDrag::~TDrag()
{
    CurrentDragSource() = nullptr;
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        emit application->signalEndDragging();
}

bool IsDropToPost(const QDropEvent* event)
{
    const auto* own = qobject_cast<const TMimeData*>(event->mimeData());
    return !own || own->deferred;
}

bool PostDropEvent(QObject* receiver, QDropEvent* event)
{
    if (PendingDropAction() == 0)
        return false;
    if (IsDropToPost(event)) {
        const auto* own = qobject_cast<const TMimeData*>(event->mimeData());
        TMimeDataPtr data = own ? TMimeDataPtr(own->Clone()) : std::make_shared<TMimeData>(*event->mimeData());
        // Makes IsDropToPost() false for the copy, so a receiver that sends it through
        // PostDropEvent() again does not post it forever.
        data->deferred = false;
        // The event holds a plain pointer to the data, which in turn owns the event, so both live
        // equally long without an ownership cycle.
        data->dropEvent = std::make_shared<QDropEvent>(event->posF(), event->possibleActions(), data.get(),
                                                       event->mouseButtons(), event->keyboardModifiers());
        data->dropEvent->setDropAction(Qt::DropAction(PendingDropAction()));
        // The queued argument holds a shared pointer, which keeps data and event alive until the
        // slot runs.
        QMetaObject::invokeMethod(receiver, "_postedDropEvent", Qt::QueuedConnection, Q_ARG(TMimeDataPtr, data));
    }
    event->accept();
    return false;
}
