/*
 * Holds one switch for tool tips, reads and writes it as a setting, and has an event filter that
 * applies it. The filter looks at the switch at each tool-tip event, so a change through the
 * reference needs no notification.
 */
#include "qtx/tool/help/tool_tips_setting.h"

#include "base/settings/auto_setting.h"

#include <QApplication>
#include <QEvent>

namespace {

/// Installed on the application once the setting is loaded; it only looks at the switch.
class TToolTipSwitch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While a popup is open, tool tips pass even with the switch off.
        if (event->type() == QEvent::ToolTip && !ShowToolTips() && !QApplication::activePopupWidget())
            return true;
        return QObject::eventFilter(watched, event);
    }
};

class TAutoSetting_Assistant final : public TAutoSetting {
public:
    TAutoSetting_Assistant() : TAutoSetting(102, "Assistant") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        ShowToolTips() = stream.ReadBool(true, "ShowTips");
        if (qApp && !qApp->findChild<TToolTipSwitch*>(QString(), Qt::FindDirectChildrenOnly))
            qApp->installEventFilter(new TToolTipSwitch(qApp));
    }
    void WriteToStream(TTaggedOutputStream& stream) override { stream.WriteBool(ShowToolTips(), "ShowTips"); }
};

TAutoSetting_Assistant s_setting;

} // namespace

bool& ShowToolTips()
{
    // A local static is set up on the first call, so static objects elsewhere can use it during
    // start-up.
    static bool show = true;
    return show;
}
