#pragma once

#include "base/containers/flex_hash_map.h"

#include <QAbstractButton>
#include <QObject>

/// A button and a widget that depends on it; the button is the key.
template <class TButton>
class TWidgetPair : public THashableElement {
public:
    TWidgetPair(TButton* button = nullptr, QWidget* widget = nullptr) : key(button), value(widget) {}

    bool obj_isEqual(const TListElement& other, TCompareMode) const override
    {
        return key == static_cast<const TWidgetPair&>(other).key;
    }
    int obj_getHashedValue() const override
    {
        const auto p = qint64(reinterpret_cast<quintptr>(key));
        return int(quint32(quint64(p ^ (p >> 31))));
    }

    TButton* key;
    QWidget* value;
};

/// Shows the widgets that depend on a check box or radio button while it is checked, and hides them while it is not.
/// The buttons and widgets must outlive the mapper. Main thread.
class TSignalMapper : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// The widget follows the button's checked state; a button may have several widgets.
    void AddVisibilityMapping(QAbstractButton* button, QWidget* widget);
    static void ApplyMapping(const TWidgetPair<QAbstractButton>& pair);
    /// Brings every mapped widget in line with its button, when the mapper is active.
    void ApplyAllMappings();

    bool active = false;

public slots:
    void _VisibilityMapper(bool);

private:
    TFlexHashMap<TWidgetPair<QAbstractButton>> m_visibilityMap{20};
};
