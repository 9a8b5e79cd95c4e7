#pragma once

#include <QCoreApplication>

/// The translation context of most of the product's own texts, as in Audio::tr("Mono").
class Audio {
    Q_DECLARE_TR_FUNCTIONS(Audio)
};
